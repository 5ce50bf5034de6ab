#pragma once

#include <QString>

namespace workflows {

// The booking in progress, handed from panel to panel. Each field is overwritten by the step
// that produces it; the record is cleared as a whole when the booking ends.
struct BookingState {
    QString cardCode;  // card number as the service returned it, without spaces
    bool isVariableCard = false;
    double saleAmount = 0.0;   // amount of the sale box when "Verkaufen" was pressed
    QString balanceText;       // available amount of an active card, decimal comma
    QString redeemAmountText;  // amount to redeem, decimal comma
    QString actionCode;        // "ChargeCard" or "RedeemCardFix"
    QString backTarget;        // "CreateCard" or "CardDetailsFix"
    QString transactionId;     // id of the last reserved transaction
};

}  // namespace workflows
