/*
 * Turns the service's JSON answer into a CardInfo, or into nothing when the terminal could not go
 * on with it. readCardInfo() takes the state first, then the flags, and last the members that
 * these two call for. A half-filled card is never returned.
 */
#include "booking/CardInfo.h"

#include "service/AnswerText.h"

namespace booking {

namespace {

// A text that the next panel shows or books: present and not empty.
std::optional<QString> usableText(const JsonValue& value) {
    std::optional<QString> text = service::textForm(value);
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

bool isText(const JsonValue& value, const QString& expected) {
    return value.isText() && value.toText() == expected;
}

bool isKnownState(const QString& state) {
    return state == QLatin1String("inactive") || state == QLatin1String("active") ||
           state == QLatin1String("invalid");
}

// The members that the state leads to; false when one of them is unusable.
bool readStateMembers(const JsonObject& data, CardInfo& card) {
    // An invalid card is only reported, so its code and amounts are not asked for.
    if (card.state == QLatin1String("invalid")) {
        return true;
    }
    const std::optional<QString> code = service::textForm(data.value(QStringLiteral("code")));
    if (!code) {
        return false;
    }
    card.code = *code;
    const bool bookable =
        card.state == QLatin1String("active") || card.isFixedVoucher() || card.isVariableVoucher();
    // A code of blanks alone counts as empty, since CardNumber would strip it to nothing. An
    // inactive card that is not sold may have an empty code, but not a missing one.
    if (bookable && QString(card.code).remove(QLatin1Char(' ')).isEmpty()) {
        return false;
    }
    // Tested before the voucher kind: an active fixed voucher needs its available amount, not its
    // face value.
    if (card.state == QLatin1String("active")) {
        const auto amount = usableText(data.value(QStringLiteral("amount")));
        card.amount = amount.value_or(QString());
        return amount.has_value();
    }
    if (card.isFixedVoucher()) {
        const auto amountBase = usableText(data.value(QStringLiteral("amount_base")));
        card.amountBase = amountBase.value_or(QString());
        return amountBase.has_value();
    }
    return true;
}

}  // namespace

bool isFlagSet(const JsonValue& value) {
    if (value.isNumber()) {
        return value.toText() == QLatin1String("1");
    }
    return isText(value, QStringLiteral("1"));
}

std::optional<CardInfo> readCardInfo(const JsonObject& answer) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    if (data == nullptr) {
        return std::nullopt;
    }
    const std::optional<QString> state = service::textForm(data->value(QStringLiteral("state")));
    if (!state || !isKnownState(*state)) {
        return std::nullopt;
    }
    CardInfo card;
    card.state = *state;
    // Only the text "true" counts, not a JSON boolean.
    card.isTest = isText(data->value(QStringLiteral("is_test")), QStringLiteral("true"));
    card.isStaff = isFlagSet(data->value(QStringLiteral("is_perso")));
    card.isVariable = isFlagSet(data->value(QStringLiteral("is_vario")));
    card.typeFix = isText(data->value(QStringLiteral("type")), QStringLiteral("fix"));
    // Has to follow the flags, because isFixedVoucher() and isVariableVoucher() read them.
    if (!readStateMembers(*data, card)) {
        return std::nullopt;
    }
    return card;
}

QString formatCardCode(const QString& code) {
    QString formatted;
    // Room for the added blanks: 16 characters need 16 + 4 = 20.
    formatted.reserve(code.size() + code.size() / 4);
    for (qsizetype i = 0; i < code.size(); ++i) {
        formatted.append(code[i]);
        // True at indexes 3, 7, 11 and 15, so a full last group also gets its blank, while
        // "123456" becomes "1234 56".
        if (i % 4 == 3) {
            formatted.append(QLatin1Char(' '));
        }
    }
    return formatted;
}

}  // namespace booking
