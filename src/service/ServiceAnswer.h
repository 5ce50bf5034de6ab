#pragma once

#include "transport/JsonValue.h"

namespace service {

// The answer object of every service operation (status, "ok" meaning success; message, data
// and code), together with where it came from: an answer the service gave (a readable answer,
// whatever its status), or one this client built itself for a failed connection or an
// unreadable answer. Without an answer of the service, a request may have reached it and been
// carried out. The origin travels with the answer, so nothing that runs meanwhile (a keep-alive
// ping inside a message box) can change what a caller learns about its own request.
class ServiceAnswer : public JsonObject {
public:
    enum class Origin { Client, Service };

    // An answer built by this client.
    ServiceAnswer() = default;
    ServiceAnswer(JsonObject members, Origin origin)
        : JsonObject(std::move(members)), m_origin(origin) {}

    bool cameFromService() const { return m_origin == Origin::Service; }

private:
    Origin m_origin = Origin::Client;
};

}  // namespace service
