/*
 * Builds the steps of a booking, routes the panels' signals to them and clears up when a booking
 * ends. A panel only emits a request; the handler here calls the step, which reaches panels,
 * services, state and the other steps through its reference to the flow.
 */
#include "workflows/BookingFlow.h"

#include "workflows/AmountSteps.h"
#include "workflows/CardCheck.h"
#include "workflows/CardNumberPanel.h"
#include "workflows/CommitPanel.h"
#include "workflows/CommitStep.h"
#include "workflows/ConfirmStep.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/RedeemPanel.h"
#include "workflows/SalePanel.h"

namespace workflows {

// The steps receive the flow while it is still being built, and the sale and redeem steps already
// call panels() in their constructors, so m_panels has to be initialised before them. That order
// follows the member declarations in the class, not this list. services is moved from, so later
// entries read m_services.
BookingFlow::BookingFlow(BookingPanels panels, BookingServices services)
    : m_panels(panels),
      m_services(std::move(services)),
      m_port(m_services.api),
      m_booking(m_port, m_services.journal),
      m_guard(std::make_unique<InputGuard>(
          *panels.cardNumber.window(),
          std::vector<const QWidget*>{&panels.sale, &panels.redeem, &panels.employeeCode,
                                      &panels.commit})),
      m_cardCheck(std::make_unique<CardCheck>(*this)),
      m_sale(std::make_unique<SaleStep>(*this)),
      m_redeem(std::make_unique<RedeemStep>(*this)),
      m_confirm(std::make_unique<ConfirmStep>(*this)),
      m_commit(std::make_unique<CommitStep>(*this)) {
    // Connected last, so that no signal can reach a step that does not exist yet.
    connectPanels();
}

// Defaulted here because the header only declares the step classes, and unique_ptr needs the
// complete types to delete them.
BookingFlow::~BookingFlow() = default;

// The amount boxes are not emptied here; they keep their text until the enter of their step sets a
// new one.
void BookingFlow::endBooking() {
    m_panels.cardNumber.clear();
    m_panels.employeeCode.clear();
    m_booking.clear();
}

void BookingFlow::connectPanels() {
    // Generic, so one helper fits the different panel types and signals. Passing this as context
    // ends the connections with the flow, whose pointer the handlers capture.
    auto on = [this](auto* panel, auto signal, auto handler) {
        connect(panel, signal, this, handler);
    };
    on(&m_panels.cardNumber, &CardNumberPanel::nextRequested, [this] { m_cardCheck->checkCard(); });
    on(&m_panels.cardNumber, &CardNumberPanel::addressScanned,
       [this](int index) { m_cardCheck->takeScannedAddress(index); });
    on(&m_panels.sale, &SalePanel::sellRequested, [this] { m_sale->next(); });
    on(&m_panels.sale, &SalePanel::backRequested, [this] { m_sale->back(); });
    on(&m_panels.redeem, &RedeemPanel::redeemRequested, [this] { m_redeem->next(); });
    on(&m_panels.redeem, &RedeemPanel::backRequested, [this] { m_redeem->back(); });
    on(&m_panels.employeeCode, &EmployeeCodePanel::nextRequested,
       [this] { m_confirm->confirmBooking(); });
    on(&m_panels.employeeCode, &EmployeeCodePanel::backRequested, [this] { m_confirm->back(); });
    on(&m_panels.commit, &CommitPanel::commitRequested, [this] { m_commit->completeBooking(); });
    on(&m_panels.commit, &CommitPanel::backRequested, [this] { m_commit->back(); });
}

}  // namespace workflows
