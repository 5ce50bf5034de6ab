#pragma once

#include <string>
#include <vector>

#include "src/ParamRules.h"
#include "src/ServiceReplies.h"

// Which operation a request names: its resource and verb, the parameters it takes, and whether
// it needs a session.
namespace sim {

enum class Op {
    Register,
    DeviceMe,
    Login,
    Ping,
    Logout,
    CardInfo,
    Activate,
    Redeem,
    Commit,
    Print
};

struct Route {
    std::string method;
    Op op;
};

// The segments of a resource below the base path ("cards/1/redeem": cards, 1, redeem).
std::vector<std::string> splitPath(const std::string& resource);
// The verbs a resource answers to; empty when the resource does not exist.
std::vector<Route> routesFor(const std::vector<std::string>& seg);
// The parameters an operation takes, in the order the client sends them.
ParamRule ruleFor(Op op);
bool needsSession(Op op);
// Where the parameters travel: the query for GET, a form body otherwise. A refusal text when
// they came elsewhere, else "".
std::string placementRefusal(const ServiceRequest& r);

}  // namespace sim
