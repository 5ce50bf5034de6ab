#include "workflows/CardCheck.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "service/VendariaApi.h"
#include "ui/roLabel.h"
#include "workflows/AmountSteps.h"
#include "workflows/AnswerFields.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/FrameCardDetailsFix.h"
#include "workflows/FrameCreate.h"
#include "workflows/FrameHost.h"
#include "workflows/FrameScan.h"
#include "workflows/InputGuard.h"

namespace workflows {

namespace {

const QString kTestMarker = QStringLiteral("T E S T K A R T E");
const QString kFixedType = QStringLiteral("Fester Gutschein");
const QString kStaffType = QStringLiteral("Personalkarte");
const QString kVariableType = QStringLiteral("variable Gutscheinkarte");

}  // namespace

CardCheck::CardCheck(BookingFlow& flow) : m_flow(flow) {}

void CardCheck::CheckCard() {
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString number = m_flow.cardNumberEntry().cardNumber();
    if (number.size() != 16) {
        services.prompt.error(incompleteText(), incompleteTitle());
        m_flow.cardNumberEntry().ClearCardNumberBoxes();
        m_flow.panels().scan.TextScanCode[0]->setFocus();
        return;
    }
    services.host.ShowFrame(Frame::FrameProcessing);
    services.host.processPendingEvents();
    resetPanels();

    const service::ServiceAnswer answer = services.api.cardgetinfo(number);
    m_flow.guard().answerArrived();
    if (!statusIsOk(answer)) {
        refuse(invalidText(), invalidTitle());
        return;
    }
    const std::optional<CardInfo> card = readCardInfo(answer);
    if (!card) {
        refuse(unusableText(), unusableTitle());
        return;
    }
    showCardMarkers(*card);
    if (card->state == QLatin1String("inactive")) {
        if (card->isFixedVoucher() || card->isVariableVoucher()) {
            m_flow.sale().enter(*card);
        } else {
            m_flow.state().cardCode = QString(card->code).remove(QLatin1Char(' '));
            backToScan();
        }
    } else if (card->state == QLatin1String("active")) {
        m_flow.redeem().enter(*card);
    } else {
        refuse(invalidText(), invalidTitle());
    }
}

void CardCheck::resetPanels() {
    const BookingPanels& panels = m_flow.panels();
    for (ui::roLabel* marker : {panels.redeem.LabelIsTest, panels.create.LabelIsTest}) {
        marker->setCaption(kTestMarker);
        marker->hide();
    }
    panels.create.LabelCreateType->setCaption(kFixedType);
    panels.redeem.Label13->setCaption(kFixedType);
    m_flow.state().isVariableCard = false;
}

void CardCheck::showCardMarkers(const CardInfo& card) {
    const BookingPanels& panels = m_flow.panels();
    if (card.isTest) {
        panels.redeem.LabelIsTest->show();
        panels.create.LabelIsTest->show();
    }
    QString type = kFixedType;
    if (card.isStaff) {
        type = kStaffType;
    }
    if (card.isVariable) {
        type = kVariableType;
        m_flow.state().isVariableCard = true;
    }
    panels.create.LabelCreateType->setCaption(type);
    panels.redeem.Label13->setCaption(type);
}

void CardCheck::backToScan() {
    m_flow.endBooking();
    m_flow.services().host.ShowFrame(Frame::FrameScan);
}

void CardCheck::refuse(const QString& text, const QString& title) {
    m_flow.services().prompt.error(text, title);
    backToScan();
}

QString CardCheck::incompleteText() {
    return QStringLiteral("Die Gutscheinnummer wurde nicht vollständig eingegeben.");
}

QString CardCheck::incompleteTitle() {
    return QStringLiteral("Eingabe unvollständig");
}

QString CardCheck::invalidText() {
    return QStringLiteral(
        "Die eingegeben Kartennummer ist ungültig oder die Karte wurde gesperrt.");
}

QString CardCheck::invalidTitle() {
    return QStringLiteral("Kartennummer ungültig");
}

QString CardCheck::unusableText() {
    return QStringLiteral(
        "Die Antwort des Gutscheinsystems zu dieser Karte ist unvollständig oder unbekannt. "
        "Die Karte kann jetzt nicht gebucht werden.\r\n\r\nBitte versuchen Sie es erneut.");
}

QString CardCheck::unusableTitle() {
    return QStringLiteral("Kartenprüfung fehlgeschlagen");
}

}  // namespace workflows
