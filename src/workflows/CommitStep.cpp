#include "workflows/CommitStep.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "receipts/ReceiptPrinter.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "workflows/AnswerFields.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/CommitPanel.h"
#include "workflows/ConfirmStep.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/PanelHost.h"

namespace workflows {

namespace {

const QString kBreak = QStringLiteral("\r\n");

}  // namespace

CommitStep::CommitStep(BookingFlow& flow) : m_flow(flow) {}

void CommitStep::enter(const QString& actionCaption, const QString& amountText) {
    CommitPanel& panel = m_flow.panels().commit;
    panel.commitButton->setCaption(actionCaption);
    panel.actionCaption->setCaption(actionCaption);
    panel.amountLabel->setCaption(amountText + QStringLiteral(" Euro"));
    panel.cardCodeLabel->setCaption(formatCardCode(m_flow.state().cardCode));
    m_flow.services().host.showPanel(PanelId::CommitPanel);
}

void CommitStep::commitTransaction() {
    m_flow.panels().commit.commitButton->setEnabled(false);
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString transactionId = m_flow.state().transactionId;
    const service::ServiceAnswer answer =
        services.api.commitTransaction(transactionId, QString(), QString());
    m_flow.endBooking();
    if (!statusIsOk(answer)) {
        m_flow.guard().answerArrived();
        services.host.showPanel(PanelId::CardNumberPanel);
        services.prompt.error(failureText(messageText(answer)), failureTitle());
        return;
    }
    const settings::UserSettings store(services.locations);
    if (!store.read(settings::Key::printer).isEmpty()) {
        services.receipts.printReceipt(answer, transactionId);
    }
    m_flow.guard().answerArrived();
    services.prompt.information(successText(dataText(answer, QStringLiteral("code"))),
                                successTitle());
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
    m_flow.services().host.showPanel(PanelId::EmployeeCodePanel);
    m_flow.confirm().clearEmployeeCodeBoxes();
    m_flow.panels().user.employeeCodeBoxes[0]->setFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.commitButton->setCaption(printingCaption());
    m_flow.services().host.processPendingEvents();
}

QString CommitStep::successTitle() {
    return QStringLiteral("Erfolgreich");
}

QString CommitStep::successText(const QString& reference) {
    return QStringLiteral("Die Buchung wurde erfolgreich durchgeführt.") + kBreak + kBreak +
           QStringLiteral("Buchungsreferenz: ") + reference;
}

QString CommitStep::failureTitle() {
    return QStringLiteral("Fehlgeschlagen");
}

QString CommitStep::failureText(const QString& reason) {
    return QStringLiteral("Die Buchung der Karte konnte NICHT erfolgreich abgeschlossen werden.") +
           kBreak + kBreak + reason;
}

QString CommitStep::printingCaption() {
    return QStringLiteral("Drucken");
}

}  // namespace workflows
