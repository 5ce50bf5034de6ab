#pragma once

// Journal lines that are JSON objects but no step by the journal's line table: for every member
// the table names, a line with that member of each wrong type (and, for an amount, each text
// that is no non-negative decimal; for a member with fixed values, another value); lines
// without a member their outcome requires or with it empty; unknown steps and outcomes. Built
// from the table itself, so that a member added to it is tried as well.

#include <QByteArray>
#include <ostream>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

namespace journaltest {

struct HostileLine {
    std::string name;  // letters, digits and "_", a test's name
    QByteArray line;
};

inline void PrintTo(const HostileLine& line, std::ostream* os) {
    *os << line.name;
}

// A value of the member's type that the table allows.
inline JsonValue validValue(const journal::MemberRule& rule) {
    using journal::MemberType;
    if (!rule.values.isEmpty()) {
        return JsonValue(rule.values.front());
    }
    switch (rule.type) {
        case journal::MemberType::Boolean:
            return JsonValue(true);
        case journal::MemberType::Amount:
            return JsonValue("12.50");
        case journal::MemberType::Text:
            break;
    }
    return JsonValue("T-1");
}

// A line of the step with the outcome, every member of the table given a valid value.
inline JsonObject validLine(const journal::StepRule& rule, const QString& outcome) {
    JsonObject line;
    for (const journal::MemberRule& member : journal::commonMembers()) {
        line.add(member.name, validValue(member));
    }
    line.add(journal::kStep, rule.step);
    line.add(journal::kOutcome, outcome);
    for (const journal::MemberRule& member : rule.members) {
        line.add(member.name, validValue(member));
    }
    return line;
}

inline JsonValue json(const char* text) {
    return JSON::parseJson(QString::fromUtf8("[") + QString::fromUtf8(text) + u']')
        .asArray()
        ->item(1);
}

struct WrongValue {
    const char* name;
    const char* json;
};

// Values of another JSON type than the member's, then texts a member of the type refuses.
inline std::vector<WrongValue> wrongValues(const journal::MemberRule& rule) {
    using journal::MemberType;
    std::vector<WrongValue> values = {
        {"array", "[1]"}, {"object", R"({"a":"b"})"}, {"null", "null"}, {"number", "1"}};
    if (rule.type == journal::MemberType::Boolean) {
        values.push_back({"text", R"("true")"});
    } else {
        values.push_back({"boolean", "true"});
    }
    if (rule.type == journal::MemberType::Amount) {
        for (const WrongValue& amount :
             {WrongValue{"negative", R"("-1000000")"}, WrongValue{"negativeCent", R"("-0.01")"},
              WrongValue{"plus", R"("+5")"}, WrongValue{"exponent", R"("1e3")"},
              WrongValue{"comma", R"("5,00")"}, WrongValue{"word", R"("zehn")"},
              WrongValue{"blankFirst", R"(" 5")"}, WrongValue{"noWhole", R"(".5")"},
              WrongValue{"noFraction", R"("5.")"},
              WrongValue{"beyondRange", R"("99999999999999999999999999999999")"}}) {
            values.push_back(amount);
        }
    }
    if (!rule.values.isEmpty()) {
        values.push_back({"otherValue", R"("other")"});
    }
    return values;
}

inline QByteArray written(const JsonObject& line) {
    return JSON::writeJson(JsonValue(line)).toUtf8();
}

inline std::string nameOf(const QString& step, const QString& member, const char* what) {
    return (step + u'_' + member + u'_').toStdString() + what;
}

inline void addWrongTypes(const journal::StepRule& rule, std::vector<HostileLine>& lines) {
    QList<journal::MemberRule> members = journal::commonMembers();
    members.append(rule.members);
    for (const journal::MemberRule& member : members) {
        for (const WrongValue& wrong : wrongValues(member)) {
            JsonObject line = validLine(rule, rule.outcomes.front());
            *line.find(member.name) = json(wrong.json);
            lines.push_back({nameOf(rule.step, member.name, wrong.name), written(line)});
        }
    }
}

inline void addMissingRequired(const journal::StepRule& rule, std::vector<HostileLine>& lines) {
    for (const QString& outcome : rule.outcomes) {
        for (const journal::MemberRule& member : rule.members) {
            if (!member.requiredFor.contains(outcome)) {
                continue;
            }
            const QString what = QString(outcome).remove(u' ');
            JsonObject missing = validLine(rule, outcome);
            missing.remove(member.name);
            lines.push_back({nameOf(rule.step, member.name, "missingWhen") + what.toStdString(),
                             written(missing)});
            JsonObject empty = validLine(rule, outcome);
            *empty.find(member.name) = JsonValue("");
            lines.push_back(
                {nameOf(rule.step, member.name, "emptyWhen") + what.toStdString(), written(empty)});
        }
    }
}

inline std::vector<HostileLine> hostileJournalLines() {
    std::vector<HostileLine> lines = {
        {"TransactionAnArray", R"({"step":"reserve","outcome":"reserved","transaction":[1]})"},
        {"NegativeBookedAmount",
         R"({"step":"reserve","action":"sale","card":"1000000000000001","amount":"0",)"
         R"("outcome":"reserved","transaction":"T-9","bookedAmount":"-1000000"})"},
        {"UnknownStep", R"({"step":"refund","outcome":"refused"})"},
        {"StepANumber", R"({"step":1,"outcome":"refused"})"},
        {"NoStep", R"({"outcome":"refused"})"},
        {"UnknownOutcome", R"({"step":"commit","transaction":"T-1","outcome":"maybe"})"},
        {"NoOutcome", R"({"step":"commit","transaction":"T-1"})"},
        {"OutcomeAnArray", R"({"step":"commit","transaction":"T-1","outcome":["committed"]})"},
    };
    for (const journal::StepRule& rule : journal::lineTable()) {
        addWrongTypes(rule, lines);
        addMissingRequired(rule, lines);
    }
    return lines;
}

}  // namespace journaltest
