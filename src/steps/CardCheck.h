#pragma once

namespace steps {

class BookingFlow;

// The card number panel's step: the card check of the typed or scanned number, which opens
// the sale panel, the redeem panel or the card number panel again.
class CardCheck {
public:
    explicit CardCheck(BookingFlow& flow);

    // "Weiter", or Enter in the last box.
    void checkCard();
    // A scanned address is complete in box index: its number is checked at once.
    void takeScannedAddress(int index);

private:
    void backToScan();

    BookingFlow& m_flow;
};

}  // namespace steps
