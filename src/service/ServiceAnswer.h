#pragma once

#include <chrono>
#include <optional>

#include "transport/JsonValue.h"

namespace service {

// The answer object of every service operation (status, "ok" meaning success; message, data
// and code), together with where it came from: an answer the service gave (a readable answer,
// whatever its status), or one this client built itself for a failed connection, an
// unreadable answer or a gateway's answer (HTTP 502, 503, 504) in place of the service's.
// Without an answer of the service, a request may have reached it and been carried out. The origin
// travels with the answer, so nothing that runs meanwhile (a keep-alive ping inside a message box)
// can change what a caller learns about its own request.
class ServiceAnswer : public JsonObject {
public:
    enum class Origin { Client, Service };

    // An answer built by this client.
    ServiceAnswer() = default;
    ServiceAnswer(JsonObject members, Origin origin)
        : JsonObject(std::move(members)), m_origin(origin) {}

    bool cameFromService() const { return m_origin == Origin::Service; }

    // When the operation that gave this answer must end (the client's steady time), so that a
    // request belonging to it (the receipt of a commit) stays within its bound; none for an
    // answer made outside an operation.
    std::optional<std::chrono::milliseconds> operationEnd() const { return m_operationEnd; }
    void setOperationEnd(std::optional<std::chrono::milliseconds> end) { m_operationEnd = end; }

private:
    Origin m_origin = Origin::Client;
    std::optional<std::chrono::milliseconds> m_operationEnd;
};

}  // namespace service
