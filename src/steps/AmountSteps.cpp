#include "steps/AmountSteps.h"

#include "booking/Booking.h"
#include "money/AmountText.h"
#include "panels/PanelHost.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "platform/Prompt.h"
#include "steps/BookingFlow.h"
#include "steps/ConfirmStep.h"

namespace steps {

namespace {

void leaveForScan(BookingFlow& flow) {
    flow.endBooking();
    flow.services().host.showPanel(panels::PanelId::CardNumberPanel);
}

// The amount chosen in the booking core; false (and the cashier told why) when it is refused.
bool choose(BookingFlow& flow, const QString& displayText) {
    const auto refusal = flow.booking().chooseAmount(money::displayTextToAmount(displayText));
    if (refusal) {
        flow.services().prompt.error(refusal->text, refusal->title);
    }
    return !refusal;
}

}  // namespace

SaleStep::SaleStep(BookingFlow& flow) : m_flow(flow) {}

void SaleStep::enter(const booking::CardInfo& card) {
    panels::SalePanel& panel = m_flow.panels().sale;
    m_flow.services().host.showPanel(panels::PanelId::SalePanel);
    panel.showCard(booking::formatCardCode(card.code),
                   booking::Booking::cardKindText(card, booking::Action::Sale), card.isTest);
    if (card.isVariableVoucher()) {
        panel.askForAmount();
    } else {
        panel.showFaceValue(money::serviceAmountToDisplayText(card.amountBase));
    }
    m_flow.services().host.processPendingEvents();
    panel.placeFocus();
}

void SaleStep::next() {
    if (choose(m_flow, m_flow.panels().sale.amountText())) {
        m_flow.confirm().enter();
    }
}

void SaleStep::back() {
    leaveForScan(m_flow);
}

RedeemStep::RedeemStep(BookingFlow& flow) : m_flow(flow) {}

void RedeemStep::enter(const booking::CardInfo& card) {
    panels::RedeemPanel& panel = m_flow.panels().redeem;
    // The offer is in place before the panel shows: an amount typed in the booking before
    // would otherwise take the focus, and leaving it would bring back the balance.
    panel.offerAmount(booking::Booking::offeredRedemption(card));
    m_flow.services().host.showPanel(panels::PanelId::RedeemPanel);
    panel.showCard(booking::formatCardCode(card.code),
                   booking::Booking::cardKindText(card, booking::Action::Redemption), card.isTest);
    panel.showBalance(money::serviceAmountToDisplayText(card.amount));
    m_flow.services().host.processPendingEvents();
    panel.focusRedeemButton();
}

void RedeemStep::next() {
    panels::RedeemPanel& panel = m_flow.panels().redeem;
    if (choose(m_flow, panel.amountText())) {
        m_flow.confirm().enter();
    } else {
        panel.focusAmountBox();
    }
}

void RedeemStep::back() {
    leaveForScan(m_flow);
}

}  // namespace steps
