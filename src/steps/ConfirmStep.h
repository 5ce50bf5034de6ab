#pragma once

namespace steps {

class BookingFlow;

// The employee code panel's step: the sale or redemption reserved with the employee's code.
class ConfirmStep {
public:
    explicit ConfirmStep(BookingFlow& flow);

    // Shows the panel; its first box clears a complete code left from before.
    void enter();
    // "Weiter".
    void confirmBooking();
    // "Zurück": the panel that the booking came from.
    void back();

private:
    BookingFlow& m_flow;
};

}  // namespace steps
