#pragma once

#include <QObject>
#include <QString>

namespace workflows {

class BookingFlow;
struct CardInfo;

// The sale panel: the amount of an inactive card to sell.
class SaleStep : public QObject {
    Q_OBJECT

public:
    explicit SaleStep(BookingFlow& flow);

    // Shows the card that the check found, its face value or an amount to type.
    void enter(const CardInfo& card);
    // "Verkaufen", or Enter in the amount box.
    void next();
    // "Zurück".
    void back();

private:
    BookingFlow& m_flow;
};

// The redeem panel: the balance of an active card and the amount to redeem from it.
class RedeemStep : public QObject {
    Q_OBJECT

public:
    explicit RedeemStep(BookingFlow& flow);

    // Shows the card that the check found, its balance and the amount offered.
    void enter(const CardInfo& card);
    // "Einlösen", or Enter in the amount box; asks for an amount while it is zero.
    void next();
    // "Zurück".
    void back();
    // Offers again, as a hint, what the card check offered when the amount box is empty.
    void restoreRedeemAmount();

    static QString missingAmountText();
    static QString missingAmountTitle();

private:
    void amountChanged();
    void amountLeft();

    BookingFlow& m_flow;
    // The amount offered for the card on the panel: the balance of a fixed voucher, else zero.
    QString m_offered;
};

}  // namespace workflows
