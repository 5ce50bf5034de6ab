/*
 * Maps a request's path and verb to an operation and states that operation's parameters and
 * session need. The functions keep no state. ServiceState::dispatch calls splitPath and routesFor
 * first, then placementRefusal, ruleFor and needsSession, so a new operation needs an entry in the
 * routes, the rules and the dispatch switch.
 */
#include "src/ServiceRoutes.h"

namespace sim {

// Empty segments are kept, so "cards/" gives "cards" and "", and the result has at least one
// element even for an empty resource.
std::vector<std::string> splitPath(const std::string& resource) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = resource.find('/', start);
        parts.push_back(resource.substr(start, slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

std::vector<Route> routesFor(const std::vector<std::string>& seg) {
    // An empty id counts as no id, so "cards/" has no routes. The seg[0] tests below rely on
    // splitPath returning at least one segment.
    const bool idOk = seg.size() >= 2 && !seg[1].empty();
    if (seg == std::vector<std::string>{"devices", "register"}) {
        return {{"POST", Op::Register}};
    }
    if (seg == std::vector<std::string>{"devices", "me"}) {
        return {{"GET", Op::DeviceMe}};
    }
    if (seg == std::vector<std::string>{"sessions"}) {
        return {{"POST", Op::Login}, {"GET", Op::Ping}, {"DELETE", Op::Logout}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 2) {
        return {{"GET", Op::CardInfo}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 3 && seg[2] == "activate") {
        return {{"POST", Op::Activate}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 3 && seg[2] == "redeem") {
        return {{"POST", Op::Redeem}};
    }
    if (seg[0] == "transactions" && idOk && seg.size() == 2) {
        return {{"PUT", Op::Commit}};
    }
    if (seg[0] == "transactions" && idOk && seg.size() == 3 && seg[2] == "print") {
        return {{"GET", Op::Print}};
    }
    return {};
}

ParamRule ruleFor(Op op) {
    switch (op) {
        case Op::Register:
            return {{{"device_pin"}, {"company_pin"}}, TokenRule::Forbidden};
        case Op::DeviceMe:
            return {{{"device"}}, TokenRule::OptionalTrailing};
        case Op::Login:
            return {{{"device"}, {"api_key"}, {"api_version"}}, TokenRule::Forbidden};
        // These take nothing but the token; the card number of CardInfo comes from the path.
        case Op::Ping:
        case Op::Logout:
        case Op::CardInfo:
            return {{}, TokenRule::Trailing};
        case Op::Activate:
            return {{{"state"}, {"user"}, {"varioamount", false}, {"additional", false}},
                    TokenRule::Trailing};
        case Op::Redeem:
            return {{{"state"}, {"user"}, {"amount", false}, {"additional", false}},
                    TokenRule::Trailing};
        case Op::Commit:
            return {{{"state"}, {"user", false}, {"additional", false}}, TokenRule::Trailing};
        case Op::Print:
            // A missing token is a missing session, not a missing parameter.
            return {{{"token", false}, {"type", false}}, TokenRule::Listed};
    }
    return {};
}

bool needsSession(Op op) {
    // Written as exclusions, so a new operation needs a session unless it is named here. The three
    // exceptions are the ones whose token rule is Forbidden or OptionalTrailing, and the two
    // functions must stay in step.
    return op != Op::Register && op != Op::DeviceMe && op != Op::Login;
}

std::string placementRefusal(const ServiceRequest& r) {
    if (r.method == "GET") {
        return {};
    }
    if (!r.rawQuery.empty()) {
        return "Die Parameter werden im Anfrageinhalt erwartet, nicht in der Adresse.";
    }
    // Only the start is compared, so a charset after the media type is accepted.
    const bool form = r.contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
    // An empty body needs no content type, so a DELETE whose parameters are missing passes here
    // and is judged by its parameter rule instead.
    if (!r.body.empty() && !form) {
        return "Der Anfrageinhalt muss formularkodiert (application/x-www-form-urlencoded) "
               "sein.";
    }
    return {};
}

}  // namespace sim
