#include "workflows/CommitStep.h"

#include "booking/Booking.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptPrinter.h"
#include "service/VoucherService.h"
#include "settings/PrinterSetting.h"
#include "settings/SettingsKeys.h"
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

void CommitStep::completeBooking() {
    m_flow.panels().commit.disableCommit();
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString transactionId = m_flow.booking().state().transactionId;
    const booking::CommitResult result = m_flow.booking().completeBooking(
        [this](const booking::Refusal& uncertain) { return askToRepeat(uncertain); });
    m_flow.endBooking();
    m_flow.guard().answerArrived();
    const QString printer = settings::UserSettings(services.locations).read(settings::Key::printer);
    const booking::AfterCommit after = booking::Booking::afterCommit(result, optionsOf(printer));
    if (!result.committed) {
        services.host.showPanel(PanelId::CardNumberPanel);
        if (after.refusal) {
            services.prompt.error(after.refusal->text, after.refusal->title);
        }
        return;
    }
    if (after.printReceipt) {
        printReceipt(
            result.answer.isEmpty() ? receipts::answerNamingReceipt(transactionId) : result.answer,
            transactionId, printer);
    }
    m_flow.guard().answerArrived();
    services.prompt.information(booking::Booking::committedText(result.reference),
                                booking::Booking::committedTitle());
    if (after.closeSession) {
        services.api.closeSession();
        services.host.endProgram();
        return;
    }
    services.host.showPanel(PanelId::CardNumberPanel);
}

// The till's settings that decide the end of a booking; printer as the store holds it.
booking::BookingOptions CommitStep::optionsOf(const QString& printer) const {
    const settings::UserSettings store(m_flow.services().locations);
    return {!settings::choosesNoPrinter(printer), store.readFlag(settings::Key::close)};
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
                              const QString& transactionId, const QString& printer) {
    const bool printed = m_flow.services().receipts.printReceipt(commitAnswer, transactionId);
    m_flow.booking().recordReceipt(transactionId, printed, printer);
}

void CommitStep::back() {
    EmployeeCodePanel& panel = m_flow.panels().employeeCode;
    m_flow.services().host.showPanel(PanelId::EmployeeCodePanel);
    panel.clear();
    panel.placeFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.showPrinting();
    m_flow.services().host.processPendingEvents();
}

}  // namespace workflows
