#pragma once

namespace booking {
struct CardInfo;
}  // namespace booking

namespace steps {

class BookingFlow;

// The sale panel's step: the amount of an inactive card to sell.
class SaleStep {
public:
    explicit SaleStep(BookingFlow& flow);

    // Shows the card that the check found, its face value or an amount to type.
    void enter(const booking::CardInfo& card);
    // "Verkaufen", or Enter in the amount box.
    void next();
    // "Zurück".
    void back();

private:
    BookingFlow& m_flow;
};

// The redeem panel's step: the balance of an active card and the amount to redeem from it.
class RedeemStep {
public:
    explicit RedeemStep(BookingFlow& flow);

    // Shows the card that the check found, its balance and the amount offered.
    void enter(const booking::CardInfo& card);
    // "Einlösen", or Enter in the amount box; asks for an amount while it is zero.
    void next();
    // "Zurück".
    void back();

private:
    BookingFlow& m_flow;
};

}  // namespace steps
