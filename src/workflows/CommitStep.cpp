#include "workflows/CommitStep.h"

#include "booking/Booking.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptPrinter.h"
#include "service/VoucherService.h"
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

void CommitStep::commitTransaction() {
    m_flow.panels().commit.disableCommit();
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString transactionId = m_flow.booking().state().transactionId;
    const booking::CommitResult result = m_flow.booking().commit();
    m_flow.endBooking();
    if (!result.committed) {
        m_flow.guard().answerArrived();
        services.host.showPanel(PanelId::CardNumberPanel);
        services.prompt.error(result.refusal.text, result.refusal.title);
        return;
    }
    const settings::UserSettings store(services.locations);
    if (!store.read(settings::Key::printer).isEmpty()) {
        services.receipts.printReceipt(result.answer, transactionId);
    }
    m_flow.guard().answerArrived();
    services.prompt.information(booking::Booking::committedText(result.reference),
                                booking::Booking::committedTitle());
    finishAfterSuccess();
}

void CommitStep::finishAfterSuccess() {
    const BookingServices& services = m_flow.services();
    const settings::UserSettings store(services.locations);
    if (store.readFlag(settings::Key::close)) {
        services.api.closeSession();
        services.host.endProgram();
        return;
    }
    services.host.showPanel(PanelId::CardNumberPanel);
}

void CommitStep::back() {
    EmployeeCodePanel& panel = m_flow.panels().user;
    m_flow.services().host.showPanel(PanelId::EmployeeCodePanel);
    panel.clear();
    panel.placeFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.showPrinting();
    m_flow.services().host.processPendingEvents();
}

}  // namespace workflows
