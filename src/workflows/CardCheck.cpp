/*
 * Turns the number in the card number boxes into the next panel to show. A complete number goes to
 * the service while the processing panel is up. The answer then leads to the sale for an inactive
 * voucher, to redemption for an active card, or back to the card number panel. The card markers
 * and the variable flag sit in panels and state shared with the later steps, so they are reset
 * before each request.
 */
#include "workflows/CardCheck.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "service/VoucherService.h"
#include "ui/ClickableLabel.h"
#include "workflows/AmountSteps.h"
#include "workflows/AnswerFields.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/CardNumberPanel.h"
#include "workflows/InputGuard.h"
#include "workflows/PanelHost.h"
#include "workflows/RedeemPanel.h"
#include "workflows/SalePanel.h"

namespace workflows {

namespace {

const QString kTestMarker = QStringLiteral("T E S T K A R T E");
const QString kFixedType = QStringLiteral("Fester Gutschein");
const QString kStaffType = QStringLiteral("Personalkarte");
const QString kVariableType = QStringLiteral("variable Gutscheinkarte");

}  // namespace

CardCheck::CardCheck(BookingFlow& flow) : m_flow(flow) {}

void CardCheck::checkCard() {
    InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    const QString number = m_flow.cardNumberEntry().cardNumber();
    // Only the length is tested here; whether the 16 characters name a real card is left to the
    // service. A short number is cleared in full, so the cashier starts again in the first box.
    if (number.size() != 16) {
        services.prompt.error(incompleteText(), incompleteTitle());
        m_flow.cardNumberEntry().clearCardNumberBoxes();
        m_flow.panels().scan.cardNumberBoxes[0]->setFocus();
        return;
    }
    // The request below holds this thread until it returns, so pending events are processed first
    // to let the processing panel be painted.
    services.host.showPanel(PanelId::ProcessingPanel);
    services.host.processPendingEvents();
    resetPanels();

    const service::ServiceAnswer answer = services.api.cardInfo(number);
    m_flow.guard().answerArrived();
    if (!statusIsOk(answer)) {
        refuse(invalidText(), invalidTitle());
        return;
    }
    const std::optional<CardInfo> card = readCardInfo(answer);
    // An answer with a good status can still lack usable card data; it gets its own message,
    // because the card itself may be valid.
    if (!card) {
        refuse(unusableText(), unusableTitle());
        return;
    }
    showCardMarkers(*card);
    if (card->state == QLatin1String("inactive")) {
        if (card->isFixedVoucher() || card->isVariableVoucher()) {
            m_flow.sale().enter(*card);
        } else {
            // An inactive card that is neither a fixed nor a variable voucher cannot be sold, so
            // the panel returns to scanning without a message.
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
    for (ui::ClickableLabel* marker : {panels.redeem.testCardLabel, panels.create.testCardLabel}) {
        marker->setCaption(kTestMarker);
        marker->hide();
    }
    panels.create.cardTypeLabel->setCaption(kFixedType);
    panels.redeem.cardTypeLabel->setCaption(kFixedType);
    // showCardMarkers only ever sets this flag to true, so without the reset a fixed voucher
    // checked after a variable one would still count as variable.
    m_flow.state().isVariableCard = false;
}

void CardCheck::showCardMarkers(const CardInfo& card) {
    const BookingPanels& panels = m_flow.panels();
    if (card.isTest) {
        panels.redeem.testCardLabel->show();
        panels.create.testCardLabel->show();
    }
    QString type = kFixedType;
    if (card.isStaff) {
        type = kStaffType;
    }
    // Tested after the staff flag so that it wins: a card with both flags set is captioned
    // "variable Gutscheinkarte", not "Personalkarte".
    if (card.isVariable) {
        type = kVariableType;
        m_flow.state().isVariableCard = true;
    }
    panels.create.cardTypeLabel->setCaption(type);
    panels.redeem.cardTypeLabel->setCaption(type);
}

void CardCheck::backToScan() {
    m_flow.endBooking();
    m_flow.services().host.showPanel(PanelId::CardNumberPanel);
}

void CardCheck::refuse(const QString& text, const QString& title) {
    // The message comes before the booking is ended and the panel changes.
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
