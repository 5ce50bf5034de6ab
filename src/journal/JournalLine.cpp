/*
 * Turns one raw line into a journal object or rejects it. journalLine decodes and parses the text,
 * then followsLineTable looks up the rule of the line's step and checks the members common to all
 * lines and those of the step. The outcome read from the line runs through these checks, because
 * it decides which members must be present.
 */
#include "journal/JournalLine.h"

#include <algorithm>

#include "journal/Journal.h"
#include "money/Decimal.h"
#include "transport/JsonReader.h"

namespace journal {

namespace {

bool isDigit(QChar c) {
    // Takes the ASCII digits alone; QChar::isDigit would also accept digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool hasType(const JsonValue& value, MemberType type) {
    switch (type) {
        case MemberType::Text:
            return value.isText();
        case MemberType::Boolean:
            return value.isBool();
        case MemberType::Amount:
            return value.isText() && isAmountText(value.toText());
    }
    return false;
}

bool isEmptyText(const JsonValue& value) {
    return value.isText() && value.toText().isEmpty();
}

// Whether the member, when the line has it, keeps its rule, and whether it is there when the
// outcome requires it.
bool keepsRule(const JsonObject& line, const MemberRule& rule, const QString& outcome) {
    const JsonValue& value = line.value(rule.name);
    if (value.isUnset() || isEmptyText(value)) {
        // An empty text skips the type and value checks, so it fails only where the outcome
        // requires the member.
        return !rule.requiredFor.contains(outcome);
    }
    return hasType(value, rule.type) &&
           (rule.values.isEmpty() || rule.values.contains(value.toText()));
}

bool keepsRules(const JsonObject& line, const QList<MemberRule>& rules, const QString& outcome) {
    return std::all_of(rules.begin(), rules.end(),
                       [&](const MemberRule& rule) { return keepsRule(line, rule, outcome); });
}

}  // namespace

bool isAmountText(const QString& text) {
    // "7.50" splits into "7" and "50"; "5." and ".5" fail on their empty half, and "1.2.3" on the
    // second point left in "2.3".
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(text) : QStringView(text).first(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(text).sliced(point + 1);
    return !whole.isEmpty() && std::all_of(whole.begin(), whole.end(), isDigit) &&
           (point < 0 ||
            (!fraction.isEmpty() && std::all_of(fraction.begin(), fraction.end(), isDigit))) &&
           Decimal::parse(text).has_value();
}

bool followsLineTable(const JsonObject& line) {
    const JsonValue& step = line.value(kStep);
    const JsonValue& outcome = line.value(kOutcome);
    const StepRule* rule = step.isText() ? stepRule(step.toText()) : nullptr;
    if (rule == nullptr || !outcome.isText() || !rule->outcomes.contains(outcome.toText())) {
        return false;
    }
    return keepsRules(line, commonMembers(), outcome.toText()) &&
           keepsRules(line, rule->members, outcome.toText());
}

std::optional<JsonObject> journalLine(const QByteArray& line) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.startsWith(u'{') || !text.endsWith(u'}')) {
        return std::nullopt;
    }
    const JsonValue value = JSON::parseJson(text);
    const JsonObject* object = value.asObject();
    // The errors are those of the parse above, so they are read after it; the null test has to
    // come before the object is used.
    if (!JSON::parseErrors().isEmpty() || object == nullptr || !followsLineTable(*object)) {
        return std::nullopt;
    }
    // Copied out, since object points into value, which ends with this call.
    return *object;
}

}  // namespace journal
