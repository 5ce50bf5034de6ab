/*
 * Reserves the sale or redemption with the employee code from the panel. A reserved booking moves
 * on to the commit step with its caption and amount, a refused one goes back to the amount panel
 * it came from, and an incomplete code leaves the panel open for another try. The action in the
 * booking state decides which amount panel that is, both after a refusal and for back().
 */
#include "steps/ConfirmStep.h"

#include "booking/Booking.h"
#include "money/AmountText.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/InputGuard.h"
#include "panels/PanelHost.h"
#include "platform/Prompt.h"
#include "steps/BookingFlow.h"
#include "steps/CommitStep.h"

namespace steps {

namespace {

using Outcome = booking::ReserveResult::Outcome;

panels::PanelId panelOf(booking::Action action) {
    return action == booking::Action::Sale ? panels::PanelId::SalePanel
                                           : panels::PanelId::RedeemPanel;
}

}  // namespace

ConfirmStep::ConfirmStep(BookingFlow& flow) : m_flow(flow) {}

void ConfirmStep::enter() {
    m_flow.services().host.showPanel(panels::PanelId::EmployeeCodePanel);
}

void ConfirmStep::confirmBooking() {
    panels::InputGuard::Busy busy(m_flow.guard());
    panels::EmployeeCodePanel& panel = m_flow.panels().employeeCode;
    const BookingServices& services = m_flow.services();
    // Read before reserve(), so that the way back and the caption follow the action the cashier
    // confirmed, whatever the call does to the state.
    const booking::Action action = m_flow.booking().state().action;
    const booking::ReserveResult result = m_flow.booking().reserve({panel.employeeCode()});
    switch (result.outcome) {
        case Outcome::Incomplete:
            services.prompt.error(result.refusal.text, result.refusal.title);
            panel.clear();
            panel.placeFocus();
            break;
        case Outcome::Refused:
            m_flow.guard().answerArrived();
            // The refused code is not offered again, also where the focus rule of the first
            // box does not run (the window not yet active again after the message).
            panel.clear();
            // Shown before the message, so that the cashier reads the refusal over the sale or
            // redeem panel.
            services.host.showPanel(panelOf(action));
            services.prompt.error(result.refusal.text, result.refusal.title);
            break;
        case Outcome::Reserved:
            m_flow.guard().answerArrived();
            m_flow.commit().enter(booking::Booking::actionCaption(action),
                                  money::serviceAmountToDisplayText(result.bookedAmount));
            break;
    }
}

void ConfirmStep::back() {
    const booking::BookingState& state = m_flow.booking().state();
    // Without a card there is no amount panel to go back to, and the button does nothing.
    if (!state.card.isEmpty()) {
        m_flow.services().host.showPanel(panelOf(state.action));
    }
}

}  // namespace steps
