/*
 * Builds the service's JSON answers, with every kind of answer passing through reply so that they
 * share one shape.
 */
#include "src/ServiceReplies.h"

namespace sim {

std::string dump(const Json& json) {
    // The -1 keeps the text on one line. The library throws here if a string is not valid UTF-8.
    return json.dump(-1, ' ', true);
}

ServiceReply reply(int httpStatus, const std::string& status, const std::string& message,
                   const Json* data) {
    Json json;
    json["status"] = status;
    json["message"] = message;
    // Without data the key is left out, not written as null.
    if (data != nullptr) {
        json["data"] = *data;
    }
    return {httpStatus, "application/json", dump(json), true};
}

ServiceReply ok(const std::string& message, const Json& data) {
    return reply(200, "ok", message, &data);
}

ServiceReply refuse(int httpStatus, const std::string& message) {
    return reply(httpStatus, "ERROR", message);
}

ServiceReply sessionExpired() {
    return reply(401, "session_expired",
                 "Die Sitzung ist abgelaufen. Bitte melden Sie sich erneut an.");
}

}  // namespace sim
