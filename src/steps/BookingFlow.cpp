/*
 * Ties the booking panels to the steps that act on them. A signal from a panel runs a lambda that
 * calls one method of one step; the step works on the booking, the panels and the services through
 * this object and starts the next step itself. All steps share the one booking, which endBooking()
 * empties together with the typed codes.
 */
#include "steps/BookingFlow.h"

#include "panels/CardNumberPanel.h"
#include "panels/CommitPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/InputGuard.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "steps/AmountSteps.h"
#include "steps/CardCheck.h"
#include "steps/CommitStep.h"
#include "steps/ConfirmStep.h"

namespace steps {

// The parameter services is moved from, so the members after it read m_services instead.
BookingFlow::BookingFlow(BookingPanels panels, BookingServices services)
    : m_panels(panels),
      m_services(std::move(services)),
      m_port(m_services.api),
      m_booking(m_port, m_services.journal),
      m_guard(std::make_unique<panels::InputGuard>(
          *panels.cardNumber.window(),
          std::vector<const QWidget*>{&panels.sale, &panels.redeem, &panels.employeeCode,
                                      &panels.commit})),
      m_cardCheck(std::make_unique<CardCheck>(*this)),
      m_sale(std::make_unique<SaleStep>(*this)),
      m_redeem(std::make_unique<RedeemStep>(*this)),
      m_confirm(std::make_unique<ConfirmStep>(*this)),
      m_commit(std::make_unique<CommitStep>(*this)) {
    connectPanels();
}

// Defined here because the unique_ptr members need the complete step types to delete them.
BookingFlow::~BookingFlow() = default;

// Leaves the visible panel alone; a caller such as SaleStep::back() shows the card number panel
// afterwards.
void BookingFlow::endBooking() {
    m_panels.cardNumber.clear();
    m_panels.employeeCode.clear();
    m_booking.clear();
}

void BookingFlow::connectPanels() {
    auto on = [this](auto* panel, auto signal, auto handler) {
        // With this as the context, the connections end with the flow.
        connect(panel, signal, this, handler);
    };
    on(&m_panels.cardNumber, &panels::CardNumberPanel::nextRequested,
       [this] { m_cardCheck->checkCard(); });
    on(&m_panels.cardNumber, &panels::CardNumberPanel::addressScanned,
       [this](int index) { m_cardCheck->takeScannedAddress(index); });
    on(&m_panels.sale, &panels::SalePanel::sellRequested, [this] { m_sale->next(); });
    on(&m_panels.sale, &panels::SalePanel::backRequested, [this] { m_sale->back(); });
    on(&m_panels.redeem, &panels::RedeemPanel::redeemRequested, [this] { m_redeem->next(); });
    on(&m_panels.redeem, &panels::RedeemPanel::backRequested, [this] { m_redeem->back(); });
    on(&m_panels.employeeCode, &panels::EmployeeCodePanel::nextRequested,
       [this] { m_confirm->confirmBooking(); });
    on(&m_panels.employeeCode, &panels::EmployeeCodePanel::backRequested,
       [this] { m_confirm->back(); });
    on(&m_panels.commit, &panels::CommitPanel::commitRequested,
       [this] { m_commit->completeBooking(); });
    on(&m_panels.commit, &panels::CommitPanel::backRequested, [this] { m_commit->back(); });
}

}  // namespace steps
