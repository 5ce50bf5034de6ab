/*
 * Commits the reserved booking, prints its receipt and returns to card entry or ends the program.
 * A commit without a clear answer may be repeated by the cashier, and the service is asked for the
 * outcome if doubt remains. The flow's booking ends right after the first attempt, so the later
 * stages work from a copy of its state. Printing happens only once the booking counts as
 * committed.
 */
#include "workflows/CommitStep.h"

#include "booking/AnswerFields.h"
#include "booking/Booking.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptPrinter.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "workflows/BookingFlow.h"
#include "workflows/CommitPanel.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/PanelHost.h"

namespace workflows {

CommitStep::CommitStep(BookingFlow& flow) : m_flow(flow) {}

void CommitStep::enter(const QString& actionCaption, const QString& amountText) {
    m_flow.panels().commit.showBooking(actionCaption, amountText,
                                       m_flow.booking().state().card.grouped());
    m_flow.services().host.showPanel(PanelId::CommitPanel);
}

void CommitStep::commitTransaction() {
    // Disabled before anything else, so that a second click cannot start another commit;
    // placeFocus enables the button again.
    m_flow.panels().commit.disableCommit();
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    // A copy, not a reference: endBooking comes before the repeats, and transactionId refers into
    // this copy, so both stay valid to the end.
    const booking::BookingState booked = m_flow.booking().state();
    const QString& transactionId = booked.transactionId;
    booking::CommitResult result = m_flow.booking().commit();
    m_flow.endBooking();
    bool repeated = false;
    // Each round needs a new "yes" from the cashier. A clear answer, whether success or refusal,
    // ends the loop without a question.
    while (result.uncertain && askToRepeat(result)) {
        result = m_flow.booking().commitAgain(transactionId, booked);
        repeated = true;
    }
    // Left uncertain ("Nein"), or a repeat refused (as stored already): the service is asked
    // once whether it has the booking.
    if (!result.committed && (result.uncertain || repeated) && settled(booked)) {
        // A fresh result drops the earlier refusal. If it carries no answer, the receipt is
        // requested with one built from the transaction id.
        result = booking::CommitResult{};
        result.committed = true;
    }
    m_flow.guard().answerArrived();
    if (!result.committed) {
        services.host.showPanel(PanelId::CardNumberPanel);
        // A result still uncertain here means the cashier has just declined the repeat, having
        // seen the message in that question, so no second one is shown.
        if (!result.uncertain) {
            const booking::Refusal refusal =
                repeated ? booking::Booking::refusedRepeat(transactionId,
                                                           booking::messageText(result.answer))
                         : result.refusal;
            services.prompt.error(refusal.text, refusal.title);
        }
        return;
    }
    printReceipt(
        result.answer.isEmpty() ? receipts::answerNamingReceipt(transactionId) : result.answer,
        transactionId);
    m_flow.guard().answerArrived();
    services.prompt.information(booking::Booking::committedText(result.reference),
                                booking::Booking::committedTitle());
    finishAfterSuccess();
}

// Whether the service has the booking whose commit stayed without an answer; a booking it
// has is then on record as committed.
bool CommitStep::settled(const booking::BookingState& booked) {
    // Every settlement other than Stored counts as not committed.
    return m_flow.booking().settle(booked.transactionId, booked) == booking::Settlement::Stored;
}

// The commit's answer did not arrive: the cashier is told, with the transaction id, and may
// send the same commit again.
bool CommitStep::askToRepeat(const booking::CommitResult& result) {
    m_flow.guard().answerArrived();
    return m_flow.services().prompt.askYesNo(
        result.refusal.text + QStringLiteral("\r\n\r\n") + booking::Booking::repeatQuestion(),
        result.refusal.title, platform::Prompt::Icon::Error);
}

void CommitStep::printReceipt(const service::ServiceAnswer& commitAnswer,
                              const QString& transactionId) {
    const settings::UserSettings store(m_flow.services().locations);
    const settings::PrinterChoice printer = settings::TerminalSettings::read(store).printer;
    // Without a chosen printer nothing is printed and no receipt is recorded; the booking still
    // counts as a success.
    if (!printer.choosesPrinter()) {
        return;
    }
    const bool printed =
        m_flow.services().receipts.printReceipt(commitAnswer, transactionId, printer);
    // A failed print is recorded too, and does not undo the commit.
    m_flow.booking().recordReceipt(transactionId, printed, printer.text());
}

void CommitStep::finishAfterSuccess() {
    const BookingServices& services = m_flow.services();
    const settings::UserSettings store(services.locations);
    if (store.readFlag(settings::Key::close)) {
        // The session is closed before the program ends, while the service can still be reached.
        services.api.closeSession();
        services.host.endProgram();
        return;
    }
    services.host.showPanel(PanelId::CardNumberPanel);
}

void CommitStep::back() {
    EmployeeCodePanel& panel = m_flow.panels().user;
    m_flow.services().host.showPanel(PanelId::EmployeeCodePanel);
    // The reservation stays in the flow's state, but the employee code has to be entered again.
    panel.clear();
    panel.placeFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.showPrinting();
    m_flow.services().host.processPendingEvents();
}

}  // namespace workflows
