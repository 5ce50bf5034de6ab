#pragma once

#include <QString>

namespace booking {
struct CommitResult;
}

namespace workflows {

class BookingFlow;

// The commit panel's step: completes the reserved transaction, prints the receipt and reports
// the booking reference.
class CommitStep {
public:
    explicit CommitStep(BookingFlow& flow);

    // Shows what was booked: the action's caption ("Verkaufen", "Einlösen") and the amount.
    void enter(const QString& actionCaption, const QString& amountText);
    // The commit button.
    void commitTransaction();
    // "Zurück": the employee code again; the service is not told.
    void back();
    // The receipt printer's sign that a PDF receipt is under way: the commit button reads
    // "Drucken", painted before the download starts.
    void announcePrinting();

private:
    bool askToRepeat(const booking::CommitResult& result);
    void printReceipt(const booking::CommitResult& result, const QString& transactionId);
    void finishAfterSuccess();

    BookingFlow& m_flow;
};

}  // namespace workflows
