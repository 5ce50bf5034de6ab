#include "workflows/CommitStep.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "service/VendariaApi.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/AnswerFields.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/ConfirmStep.h"
#include "workflows/FrameCommit.h"
#include "workflows/FrameHost.h"
#include "workflows/FrameUser.h"
#include "workflows/InputGuard.h"
#include "workflows/ReceiptPrinter.h"

namespace workflows {

namespace {

const QString kBreak = QStringLiteral("\r\n");

}  // namespace

CommitStep::CommitStep(BookingFlow& flow) : m_flow(flow) {}

void CommitStep::enter(const QString& actionCaption, const QString& amountText) {
    FrameCommit& panel = m_flow.panels().commit;
    panel.roCommandCommitFinish->setCaption(actionCaption);
    panel.LabelComitAction->setCaption(actionCaption);
    panel.LabelCommitAmount->setCaption(amountText + QStringLiteral(" Euro"));
    panel.LabelCommitCard->setCaption(FormatCardCode(m_flow.state().cardCode));
    m_flow.services().host.ShowFrame(Frame::FrameCommit);
}

void CommitStep::CommitTransaction() {
    m_flow.panels().commit.roCommandCommitFinish->setEnabled(false);
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString transactionId = m_flow.state().transactionId;
    const service::ServiceAnswer answer =
        services.api.Transactionecommit(transactionId, QString(), QString());
    m_flow.endBooking();
    if (!statusIsOk(answer)) {
        m_flow.guard().answerArrived();
        services.host.ShowFrame(Frame::FrameScan);
        services.prompt.error(failureText(messageText(answer)), failureTitle());
        return;
    }
    const settings::UserSettings store(services.locations);
    if (!store.read(settings::Key::printer).isEmpty()) {
        services.receipts.PrintReceipt(answer, transactionId);
    }
    m_flow.guard().answerArrived();
    services.prompt.information(successText(dataText(answer, QStringLiteral("code"))),
                                successTitle());
    finishAfterSuccess();
}

void CommitStep::finishAfterSuccess() {
    const BookingServices& services = m_flow.services();
    const settings::UserSettings store(services.locations);
    if (settings::TrimSpaces(store.read(settings::Key::close)) == QLatin1String("1")) {
        services.api.CloseSession();
        services.host.endProgram();
        return;
    }
    services.host.ShowFrame(Frame::FrameScan);
}

void CommitStep::back() {
    m_flow.services().host.ShowFrame(Frame::FrameUser);
    m_flow.confirm().ClearEmployeeCodeBoxes();
    m_flow.panels().user.TextScanUser[0]->setFocus();
}

void CommitStep::announcePrinting() {
    m_flow.panels().commit.roCommandCommitFinish->setCaption(printingCaption());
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
