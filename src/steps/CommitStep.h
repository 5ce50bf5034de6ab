#pragma once

#include <QString>

#include "service/ServiceAnswer.h"

namespace booking {
struct Refusal;
}  // namespace booking

namespace settings {
class PrinterChoice;
}

namespace steps {

class BookingFlow;

// The commit panel's step: the booking core completes the reserved transaction (the cashier
// answers whether a commit whose answer was lost is sent again); the step then shows what the
// core decided: the refusal, or the receipt, "Erfolgreich" and the end of the program when the
// settings say so.
class CommitStep {
public:
    explicit CommitStep(BookingFlow& flow);

    // Shows what was booked: the action's caption ("Verkaufen", "Einlösen") and the amount.
    void enter(const QString& actionCaption, const QString& amountText);
    // The commit button: the booking completed in the core, then its receipt and box.
    void completeBooking();
    // "Zurück": the employee code again; the service is not told.
    void back();
    // The receipt printer's sign that a PDF receipt is under way: the commit button reads
    // "Drucken", painted before the download starts.
    void announcePrinting();

private:
    bool askToRepeat(const booking::Refusal& uncertain);
    void printReceipt(const service::ServiceAnswer& commitAnswer, const QString& transactionId,
                      const settings::PrinterChoice& printer);

    BookingFlow& m_flow;
};

}  // namespace steps
