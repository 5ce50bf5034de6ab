#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace sim {

// How the session token may appear in a request's parameters.
enum class TokenRule {
    Forbidden,         // requests made without a session (enrolment, login)
    Trailing,          // last parameter, as the client appends it; absence means no session
    OptionalTrailing,  // may follow as the last parameter (device check with a session open)
    Listed,            // named in the parameter list itself (receipt address)
};

struct ParamSpec {
    ParamSpec(std::string n, bool r = true) : name(std::move(n)), required(r) {}
    std::string name;
    bool required;
};

struct ParamRule {
    std::vector<ParamSpec> params;  // in the order the client sends them
    TokenRule token = TokenRule::Trailing;
};

struct CheckedParams {
    std::map<std::string, std::string> values;  // decoded values by name
    std::optional<std::string> token;

    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string get(const std::string& name) const;
};

// Either the checked parameters or the German reason for refusing them.
struct ParamVerdict {
    std::optional<CheckedParams> params;
    std::string refusal;
};

// Names must be known, each sent once, every required one present, all in the rule's order.
ParamVerdict checkParams(const ParamRule& rule, const std::vector<JournalParam>& sent);

}  // namespace sim
