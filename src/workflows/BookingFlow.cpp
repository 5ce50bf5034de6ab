#include "workflows/BookingFlow.h"

#include "ui/Button.h"
#include "workflows/AmountSteps.h"
#include "workflows/CardCheck.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/CardNumberPanel.h"
#include "workflows/CommitPanel.h"
#include "workflows/CommitStep.h"
#include "workflows/ConfirmStep.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/RedeemPanel.h"
#include "workflows/SalePanel.h"

namespace workflows {

BookingFlow::BookingFlow(BookingPanels panels, BookingServices services)
    : m_panels(panels),
      m_services(std::move(services)),
      m_guard(std::make_unique<InputGuard>(
          *panels.scan.window(), std::vector<const QWidget*>{&panels.create, &panels.redeem,
                                                             &panels.user, &panels.commit})),
      m_cardNumberEntry(std::make_unique<CardNumberEntry>(panels.scan, *this)),
      m_cardCheck(std::make_unique<CardCheck>(*this)),
      m_sale(std::make_unique<SaleStep>(*this)),
      m_redeem(std::make_unique<RedeemStep>(*this)),
      m_confirm(std::make_unique<ConfirmStep>(panels.user, *this)),
      m_commit(std::make_unique<CommitStep>(*this)) {
    connectButtons();
}

BookingFlow::~BookingFlow() = default;

void BookingFlow::endBooking() {
    m_cardNumberEntry->clearCardNumberBoxes();
    m_confirm->clearEmployeeCodeBoxes();
    m_state = BookingState{};
}

void BookingFlow::connectButtons() {
    auto onClick = [this](ui::Button* button, auto handler) {
        connect(button, &ui::Button::activated, this, handler);
    };
    onClick(m_panels.scan.nextButton, [this] { m_cardCheck->checkCard(); });
    onClick(m_panels.create.sellButton, [this] { m_sale->next(); });
    onClick(m_panels.create.backButton, [this] { m_sale->back(); });
    onClick(m_panels.redeem.redeemButton, [this] { m_redeem->next(); });
    onClick(m_panels.redeem.backButton, [this] { m_redeem->back(); });
    onClick(m_panels.user.nextButton, [this] { m_confirm->confirmBooking(); });
    onClick(m_panels.user.backButton, [this] { m_confirm->back(); });
    onClick(m_panels.commit.commitButton, [this] { m_commit->commitTransaction(); });
    onClick(m_panels.commit.backButton, [this] { m_commit->back(); });
}

}  // namespace workflows
