#pragma once

#include <QString>
#include <optional>

#include "transport/JsonValue.h"

namespace booking {

// What the card check needs of a card-info answer whose status is "ok".
struct CardInfo {
    QString state;       // "inactive", "active" or "invalid"
    QString code;        // the card number as the service writes it
    QString amountBase;  // face value (service text form); read for an inactive fixed voucher
    QString amount;      // available amount (service text form); read for an active card
    bool isTest = false;
    bool isStaff = false;
    bool isVariable = false;
    bool typeFix = false;

    bool isFixedVoucher() const { return typeFix && !isVariable && !isStaff; }
    bool isVariableVoucher() const { return typeFix && isVariable && !isStaff; }
};

// The card described by the answer's data, or nullopt when the terminal cannot go on with it:
// no data object, a state other than the three known ones, or a card number or amount that
// the next panel shows and books without a usable text (null, missing or empty).
std::optional<CardInfo> readCardInfo(const JsonObject& answer);

// is_perso and is_vario: set when the number 1 or the text "1".
bool isFlagSet(const JsonValue& value);

// The code with a blank after every fourth character ("1234 5678 9012 3456 ").
QString formatCardCode(const QString& code);

}  // namespace booking
