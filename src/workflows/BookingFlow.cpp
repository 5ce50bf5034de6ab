#include "workflows/BookingFlow.h"

#include "ui/roCommand.h"
#include "workflows/AmountSteps.h"
#include "workflows/CardCheck.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/CommitStep.h"
#include "workflows/ConfirmStep.h"
#include "workflows/FrameCardDetailsFix.h"
#include "workflows/FrameCommit.h"
#include "workflows/FrameCreate.h"
#include "workflows/FrameScan.h"
#include "workflows/FrameUser.h"
#include "workflows/InputGuard.h"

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
    m_cardNumberEntry->ClearCardNumberBoxes();
    m_confirm->ClearEmployeeCodeBoxes();
    m_state = BookingState{};
}

void BookingFlow::connectButtons() {
    auto onClick = [this](ui::roCommand* button, auto handler) {
        connect(button, &ui::roCommand::Click, this, handler);
    };
    onClick(m_panels.scan.roCommandScanNext, [this] { m_cardCheck->CheckCard(); });
    onClick(m_panels.create.roCommandCreateNext, [this] { m_sale->next(); });
    onClick(m_panels.create.roCommandCreateBack, [this] { m_sale->back(); });
    onClick(m_panels.redeem.roCommandCardDetailsFixNext, [this] { m_redeem->next(); });
    onClick(m_panels.redeem.roCommandDetailBack, [this] { m_redeem->back(); });
    onClick(m_panels.user.roCommandUserNext, [this] { m_confirm->ConfirmBooking(); });
    onClick(m_panels.user.roCommandUserBack, [this] { m_confirm->back(); });
    onClick(m_panels.commit.roCommandCommitFinish, [this] { m_commit->CommitTransaction(); });
    onClick(m_panels.commit.roCommandCommitBack, [this] { m_commit->back(); });
}

}  // namespace workflows
