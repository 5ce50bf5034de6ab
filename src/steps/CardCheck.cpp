/*
 * Takes a card number from the card number panel, typed or out of a scanned address, has the
 * booking core check it and opens the panel that fits the outcome. Both ways in meet in
 * checkCard(), which hands a bookable card to the sale or the redeem step. The other outcomes of
 * the core's check go through backToScan(), which ends the booking before the card number panel is
 * shown again.
 */
#include "steps/CardCheck.h"

#include "booking/Booking.h"
#include "panels/CardNumberPanel.h"
#include "panels/InputGuard.h"
#include "panels/PanelHost.h"
#include "platform/Prompt.h"
#include "steps/AmountSteps.h"
#include "steps/BookingFlow.h"

namespace steps {

namespace {

using Outcome = booking::CardCheckResult::Outcome;

void showRefusal(platform::Prompt& prompt, const booking::Refusal& refusal) {
    prompt.error(refusal.text, refusal.title);
}

}  // namespace

CardCheck::CardCheck(BookingFlow& flow) : m_flow(flow) {}

void CardCheck::checkCard() {
    // Coming from takeScannedAddress(), the caller's Busy is still alive, so two are held at once
    // and the guard has to bear nesting.
    panels::InputGuard::Busy busy(m_flow.guard());
    const BookingServices& services = m_flow.services();
    panels::CardNumberPanel& panel = m_flow.panels().cardNumber;
    const QString number = panel.cardNumber();
    // Stops an incomplete number before the core is asked. The card number panel is still the one
    // shown, so it is emptied in place and no booking has to be ended.
    if (!booking::CardNumber::isComplete(number)) {
        showRefusal(services.prompt, booking::Booking::incompleteCardNumber());
        panel.clear();
        panel.placeFocus();
        return;
    }
    services.host.showPanel(panels::PanelId::ProcessingPanel);
    // The check below hands back its result as a return value, so the processing panel gets its
    // chance to paint here, before that call.
    services.host.processPendingEvents();
    const booking::CardCheckResult result = m_flow.booking().checkCard(number);
    m_flow.guard().answerArrived();
    switch (result.outcome) {
        case Outcome::Sale:
            m_flow.sale().enter(*result.card);
            break;
        case Outcome::Redemption:
            m_flow.redeem().enter(*result.card);
            break;
        case Outcome::NotBookable:
            backToScan();
            break;
        case Outcome::Incomplete:
        case Outcome::Refused:
        case Outcome::Unusable:
            showRefusal(services.prompt, result.refusal);
            backToScan();
            break;
    }
}

void CardCheck::takeScannedAddress(int index) {
    // Whatever the scanner still sends with the address (the rest of this key, a trailing
    // Enter or Tab) must not act on the panels.
    panels::InputGuard::Busy busy(m_flow.guard());
    m_flow.guard().expectScannerSuffix();
    panels::CardNumberPanel& panel = m_flow.panels().cardNumber;
    panels::PanelHost& host = m_flow.services().host;
    panel.fillFromAddress(index);
    const bool typedIntoCapture = index == panels::CardNumberPanel::kCaptureBox;
    if (typedIntoCapture) {
        host.processPendingEvents();
        panel.focusLastBox();
    }
    panel.closeAddressCapture();
    if (typedIntoCapture) {
        host.processPendingEvents();
    }
    checkCard();
}

void CardCheck::backToScan() {
    m_flow.endBooking();
    m_flow.services().host.showPanel(panels::PanelId::CardNumberPanel);
}

}  // namespace steps
