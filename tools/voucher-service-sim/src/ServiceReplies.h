#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace sim {

using Json = nlohmann::ordered_json;

// A request as the service sees it, independent of HTTP.
struct ServiceRequest {
    std::string method;
    std::string resource;  // below the base path
    std::string rawQuery;
    std::string body;
    std::string contentType;
    std::vector<JournalParam> params;  // query for GET, body otherwise
};

struct ServiceReply {
    int httpStatus = 200;
    std::string contentType = "application/json";
    std::string body;
    bool jsonObject = true;  // body is a JSON object (faults may pad or extend it)
};

// JSON text of an answer, non-ASCII characters written as \u escapes: the answer is plain ASCII.
std::string dump(const Json& json);
// An answer with status, message and, when given, data.
ServiceReply reply(int httpStatus, const std::string& status, const std::string& message,
                   const Json* data = nullptr);
// Status "ok" with the message and data.
ServiceReply ok(const std::string& message, const Json& data);
// Status "ERROR" with the German reason.
ServiceReply refuse(int httpStatus, const std::string& message);
// Status "session_expired": no session, or one that ended.
ServiceReply sessionExpired();

}  // namespace sim
