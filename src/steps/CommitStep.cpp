/*
 * Completes a reserved booking and carries out what follows from the result. completeBooking() has
 * the core send the commit, clears the booking, and then either reports the refusal on the card
 * number panel or prints the receipt, tells the cashier of the success and ends the program or
 * returns to the card number panel. askToRepeat() is the core's way back to the cashier while the
 * commit is still running. The order matters: what the receipt needs is copied before the booking
 * is cleared.
 */
#include "steps/CommitStep.h"

#include "booking/Booking.h"
#include "panels/CommitPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/InputGuard.h"
#include "panels/PanelHost.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptPrinter.h"
#include "service/VoucherService.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "steps/BookingFlow.h"

namespace steps {

CommitStep::CommitStep(BookingFlow& flow) : m_flow(flow) {}

void CommitStep::enter(const QString& actionCaption, const QString& amountText) {
    m_flow.panels().commit.showBooking(actionCaption, amountText,
                                       m_flow.booking().state().card.grouped());
    m_flow.services().host.showPanel(panels::PanelId::CommitPanel);
}

void CommitStep::completeBooking() {
    m_flow.panels().commit.disableCommit();
    panels::InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    // A copy, because endBooking() clears the state it comes from, while the receipt and its
    // record still need the id afterwards.
    const QString transactionId = m_flow.booking().state().transactionId;
    const booking::CommitResult result = m_flow.booking().completeBooking(
        [this](const booking::Refusal& uncertain) { return askToRepeat(uncertain); });
    m_flow.endBooking();
    m_flow.guard().answerArrived();
    // Read once for all that follows the commit.
    const settings::TerminalSettings terminal =
        settings::TerminalSettings::read(settings::UserSettings(services.locations));
    const booking::AfterCommit after = booking::Booking::afterCommit(
        result, {terminal.printer.choosesPrinter(), terminal.closeAfterBooking});
    // Nothing was committed, so there is no receipt and no closing of the session. The panel is
    // changed first, so the message stands over the card number panel.
    if (!result.committed) {
        services.host.showPanel(panels::PanelId::CardNumberPanel);
        if (after.refusal) {
            services.prompt.error(after.refusal->text, after.refusal->title);
        }
        return;
    }
    if (after.printReceipt) {
        // A commit can count as done without an answer to print from. The receipt is then
        // requested with an answer built from the transaction id alone.
        printReceipt(
            result.answer.isEmpty() ? receipts::answerNamingReceipt(transactionId) : result.answer,
            transactionId, terminal.printer);
    }
    m_flow.guard().answerArrived();
    services.prompt.information(booking::Booking::committedText(result.reference),
                                booking::Booking::committedTitle());
    if (after.closeSession) {
        // The session is closed while the program still runs, and the return keeps the card number
        // panel from being opened on the way out.
        services.api.closeSession();
        services.host.endProgram();
        return;
    }
    services.host.showPanel(panels::PanelId::CardNumberPanel);
}

// The commit's answer did not arrive: the cashier is told, with the transaction id, and may
// send the same commit again.
bool CommitStep::askToRepeat(const booking::Refusal& uncertain) {
    m_flow.guard().answerArrived();
    return m_flow.services().prompt.askYesNo(
        uncertain.text + QStringLiteral("\r\n\r\n") + booking::Booking::repeatQuestion(),
        uncertain.title, platform::Prompt::Icon::Error);
}

void CommitStep::printReceipt(const service::ServiceAnswer& commitAnswer,
                              const QString& transactionId,
                              const settings::PrinterChoice& printer) {
    const bool printed =
        m_flow.services().receipts.printReceipt(commitAnswer, transactionId, printer);
    // A failed print is recorded as well, together with the printer chosen; it does not undo the
    // commit or hold back the success message.
    m_flow.booking().recordReceipt(transactionId, printed, printer.text());
}

void CommitStep::back() {
    panels::EmployeeCodePanel& panel = m_flow.panels().employeeCode;
    m_flow.services().host.showPanel(panels::PanelId::EmployeeCodePanel);
    panel.clear();
    panel.placeFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.showPrinting();
    m_flow.services().host.processPendingEvents();
}

}  // namespace steps
