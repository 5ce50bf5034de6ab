#include "workflows/AmountSteps.h"

#include "settings/SettingsKeys.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/AmountBox.h"
#include "workflows/AmountText.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/ConfirmStep.h"
#include "workflows/FrameCardDetailsFix.h"
#include "workflows/FrameCreate.h"
#include "workflows/FrameHost.h"

namespace workflows {

namespace {

const QString kZeroAmount = QStringLiteral("0,00");

QString withoutSpaces(const QString& code) {
    return QString(code).remove(QLatin1Char(' '));
}

void leaveForScan(BookingFlow& flow) {
    flow.endBooking();
    flow.services().host.ShowFrame(Frame::FrameScan);
}

}  // namespace

SaleStep::SaleStep(BookingFlow& flow) : m_flow(flow) {
    AmountBox* box = m_flow.panels().create.TextCreateAmount;
    connect(box, &AmountBox::enterPressed, this, &SaleStep::next);
}

void SaleStep::enter(const CardInfo& card) {
    FrameCreate& panel = m_flow.panels().create;
    m_flow.services().host.ShowFrame(Frame::FrameCreate);
    m_flow.state().cardCode = withoutSpaces(card.code);
    panel.LabelCreateCode->setCaption(FormatCardCode(card.code));
    const bool variable = card.isVariableVoucher();
    if (variable) {
        panel.LabelCreateType->setCaption(QStringLiteral("Variabler Gutschein"));
        panel.TextCreateAmount->setText(kZeroAmount);
    } else {
        panel.LabelCreateType->setCaption(QStringLiteral("Fester Gutschein"));
        panel.TextCreateAmount->setText(serviceAmountToDisplayText(card.amountBase));
    }
    panel.TextCreateAmount->setEnabled(variable);
    panel.roCommandShowKeyboard->setEnabled(variable);
    m_flow.services().host.processPendingEvents();
    panel.roCommandCreateNext->setFocus();
}

void SaleStep::next() {
    BookingState& state = m_flow.state();
    state.backTarget = QStringLiteral("CreateCard");
    state.actionCode = QStringLiteral("ChargeCard");
    state.saleAmount = displayTextToAmount(m_flow.panels().create.TextCreateAmount->text());
    m_flow.confirm().enter();
}

void SaleStep::back() {
    leaveForScan(m_flow);
}

RedeemStep::RedeemStep(BookingFlow& flow) : m_flow(flow) {
    AmountBox* box = m_flow.panels().redeem.TextCardDetailsFixAmount;
    // Connected after the box's own till rule, so the text read here is the reformatted one.
    connect(box, &QLineEdit::textChanged, this, &RedeemStep::amountChanged);
    connect(box, &AmountBox::enterPressed, this, &RedeemStep::next);
    connect(box, &AmountBox::focusLost, this, &RedeemStep::amountLeft);
}

void RedeemStep::enter(const CardInfo& card) {
    FrameCardDetailsFix& panel = m_flow.panels().redeem;
    BookingState& state = m_flow.state();
    m_flow.services().host.ShowFrame(Frame::FrameCardDetailsFix);
    state.cardCode = withoutSpaces(card.code);
    panel.LabelCardDetailsFixCode->setCaption(FormatCardCode(card.code));
    state.balanceText = serviceAmountToDisplayText(card.amount);
    panel.LabelCardDetailsFixAmount->setCaption(state.balanceText + QStringLiteral(" Euro"));
    const QString offered = card.isFixedVoucher() ? state.balanceText : kZeroAmount;
    panel.TextCardDetailsFixAmount->setHint();
    panel.TextCardDetailsFixAmount->setText(offered);
    state.redeemAmountText = offered;
    m_flow.services().host.processPendingEvents();
    panel.roCommandCardDetailsFixNext->setFocus();
}

void RedeemStep::next() {
    BookingState& state = m_flow.state();
    state.backTarget = QStringLiteral("CardDetailsFix");
    state.actionCode = QStringLiteral("RedeemCardFix");
    m_flow.confirm().enter();
}

void RedeemStep::back() {
    leaveForScan(m_flow);
}

void RedeemStep::amountChanged() {
    const QString text = m_flow.panels().redeem.TextCardDetailsFixAmount->text();
    if (!text.isEmpty()) {
        m_flow.state().redeemAmountText = text;
    }
}

void RedeemStep::amountLeft() {
    AmountBox* box = m_flow.panels().redeem.TextCardDetailsFixAmount;
    if (box->text() == kZeroAmount) {
        box->setHint();
        box->clear();
    }
    RestoreRedeemAmount();
}

void RedeemStep::RestoreRedeemAmount() {
    AmountBox* box = m_flow.panels().redeem.TextCardDetailsFixAmount;
    if (!settings::TrimSpaces(box->text()).isEmpty()) {
        return;
    }
    box->setHint();
    m_flow.state().redeemAmountText = m_flow.state().balanceText;
    box->setText(m_flow.state().balanceText);
}

}  // namespace workflows
