#include "src/ParamRules.h"

#include <algorithm>
#include <set>

namespace sim {

namespace {

std::vector<std::string> expectedOrder(const ParamRule& rule) {
    std::vector<std::string> order;
    for (const ParamSpec& spec : rule.params) {
        order.push_back(spec.name);
    }
    if (rule.token == TokenRule::Trailing || rule.token == TokenRule::OptionalTrailing) {
        order.push_back("token");
    }
    return order;
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string duplicateName(const std::vector<JournalParam>& sent) {
    std::set<std::string> seen;
    for (const JournalParam& p : sent) {
        if (!seen.insert(p.name).second) {
            return p.name;
        }
    }
    return {};
}

std::string unknownNameRefusal(const std::vector<std::string>& order,
                               const std::vector<JournalParam>& sent) {
    for (const JournalParam& p : sent) {
        if (std::find(order.begin(), order.end(), p.name) != order.end()) {
            continue;
        }
        if (p.name == "token") {
            return "Der Parameter \"token\" ist bei dieser Anfrage nicht zulässig.";
        }
        return "Unbekannter Parameter " + quoted(p.name) + ".";
    }
    return {};
}

std::string missingName(const ParamRule& rule, const std::vector<JournalParam>& sent) {
    for (const ParamSpec& spec : rule.params) {
        const bool present = std::any_of(
            sent.begin(), sent.end(), [&](const JournalParam& p) { return p.name == spec.name; });
        if (spec.required && !present) {
            return spec.name;
        }
    }
    return {};
}

bool inOrder(const std::vector<std::string>& order, const std::vector<JournalParam>& sent) {
    std::size_t last = 0;
    for (const JournalParam& p : sent) {
        const auto pos =
            static_cast<std::size_t>(std::find(order.begin(), order.end(), p.name) - order.begin());
        if (pos < last) {
            return false;
        }
        last = pos;
    }
    return true;
}

std::string orderRefusal(const std::vector<std::string>& order) {
    std::string list;
    for (const std::string& name : order) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return "Die Parameter wurden nicht in der erwarteten Reihenfolge übergeben (erwartet: " + list +
           ").";
}

}  // namespace

std::string CheckedParams::get(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

ParamVerdict checkParams(const ParamRule& rule, const std::vector<JournalParam>& sent) {
    const std::vector<std::string> order = expectedOrder(rule);
    if (const std::string dup = duplicateName(sent); !dup.empty()) {
        return {std::nullopt, "Der Parameter " + quoted(dup) + " wurde mehrfach übergeben."};
    }
    if (std::string refusal = unknownNameRefusal(order, sent); !refusal.empty()) {
        return {std::nullopt, refusal};
    }
    if (const std::string missing = missingName(rule, sent); !missing.empty()) {
        return {std::nullopt, "Der Parameter " + quoted(missing) + " fehlt."};
    }
    if (!inOrder(order, sent)) {
        return {std::nullopt, orderRefusal(order)};
    }
    CheckedParams checked;
    for (const JournalParam& p : sent) {
        checked.values[p.name] = p.value;
    }
    if (checked.has("token")) {
        checked.token = checked.get("token");
    }
    return {checked, {}};
}

}  // namespace sim
