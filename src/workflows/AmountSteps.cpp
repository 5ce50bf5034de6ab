/*
 * Fills the sale or redeem panel from the checked card, puts the chosen amount into the shared
 * booking state and hands over to the confirm step. For each step enter has to run before next,
 * since next relies on the amount that enter set up. The sale step reads its box once, in next,
 * while the redeem step follows the box as it changes and goes by the text kept in the state.
 * Going back ends the booking and returns to the card number panel.
 */
#include "workflows/AmountSteps.h"

#include "platform/Prompt.h"
#include "settings/SettingsKeys.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "workflows/AmountBox.h"
#include "workflows/AmountText.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardInfo.h"
#include "workflows/CardNumberEntry.h"
#include "workflows/ConfirmStep.h"
#include "workflows/PanelHost.h"
#include "workflows/RedeemPanel.h"
#include "workflows/SalePanel.h"

namespace workflows {

namespace {

// Serves both as the starting amount and as the text that amountLeft takes for "nothing typed",
// compared character by character.
const QString kZeroAmount = QStringLiteral("0,00");

// Works on a copy, because remove changes the string in place: "1234 5678" gives "12345678".
QString withoutSpaces(const QString& code) {
    return QString(code).remove(QLatin1Char(' '));
}

void leaveForScan(BookingFlow& flow) {
    // Cleared first, so the card number panel comes up empty.
    flow.endBooking();
    flow.services().host.showPanel(PanelId::CardNumberPanel);
}

}  // namespace

SaleStep::SaleStep(BookingFlow& flow) : m_flow(flow) {
    AmountBox* box = m_flow.panels().create.saleAmountBox;
    connect(box, &AmountBox::enterPressed, this, &SaleStep::next);
}

void SaleStep::enter(const CardInfo& card) {
    SalePanel& panel = m_flow.panels().create;
    m_flow.services().host.showPanel(PanelId::SalePanel);
    m_flow.state().cardCode = withoutSpaces(card.code);
    panel.cardCodeLabel->setCaption(formatCardCode(card.code));
    const bool variable = card.isVariableVoucher();
    if (variable) {
        panel.cardTypeLabel->setCaption(QStringLiteral("Variabler Gutschein"));
        panel.saleAmountBox->setText(kZeroAmount);
    } else {
        panel.cardTypeLabel->setCaption(QStringLiteral("Fester Gutschein"));
        // The face value is the service's, shown as it came: a box left in the entry state by
        // an earlier variable sale would read it as typed cents.
        panel.saleAmountBox->setHint();
        panel.saleAmountBox->setText(serviceAmountToDisplayText(card.amountBase));
    }
    // Box and keypad are switched together, so the face value of a fixed voucher cannot be changed
    // by either.
    panel.saleAmountBox->setEnabled(variable);
    panel.keypadButton->setEnabled(variable);
    m_flow.services().host.processPendingEvents();
    // Set last, so that focus changes made while the pending events run do not take it from the
    // sell button.
    panel.sellButton->setFocus();
}

void SaleStep::next() {
    BookingState& state = m_flow.state();
    state.backTarget = QStringLiteral("CreateCard");
    state.actionCode = QStringLiteral("ChargeCard");
    // For a fixed voucher the box is disabled and still holds the face value, so the same line
    // serves both kinds. The state has to be complete before the confirm step is entered.
    state.saleAmount = displayTextToAmount(m_flow.panels().create.saleAmountBox->text());
    m_flow.confirm().enter();
}

void SaleStep::back() {
    leaveForScan(m_flow);
}

RedeemStep::RedeemStep(BookingFlow& flow) : m_flow(flow) {
    AmountBox* box = m_flow.panels().redeem.redeemAmountBox;
    // Connected after the box's own till rule, so the text read here is the reformatted one.
    connect(box, &QLineEdit::textChanged, this, &RedeemStep::amountChanged);
    connect(box, &AmountBox::enterPressed, this, &RedeemStep::next);
    connect(box, &AmountBox::focusLost, this, &RedeemStep::amountLeft);
}

void RedeemStep::enter(const CardInfo& card) {
    RedeemPanel& panel = m_flow.panels().redeem;
    BookingState& state = m_flow.state();
    state.balanceText = serviceAmountToDisplayText(card.amount);
    // A fixed voucher with a balance of "25,00" offers "25,00"; another card with the same balance
    // offers "0,00".
    m_offered = card.isFixedVoucher() ? state.balanceText : kZeroAmount;
    // The offer is in place before the panel shows: an amount typed in the booking before
    // would otherwise take the focus, and leaving it would bring back the balance.
    panel.redeemAmountBox->setHint();
    panel.redeemAmountBox->setText(m_offered);
    // Written directly as well, because QLineEdit emits textChanged only for a different text.
    // With two cards in a row that both offer "0,00", amountChanged would not run and the state
    // would lack its amount.
    state.redeemAmountText = m_offered;
    m_flow.services().host.showPanel(PanelId::RedeemPanel);
    state.cardCode = withoutSpaces(card.code);
    panel.cardCodeLabel->setCaption(formatCardCode(card.code));
    panel.balanceLabel->setCaption(state.balanceText + QStringLiteral(" Euro"));
    m_flow.services().host.processPendingEvents();
    panel.redeemButton->setFocus();
}

void RedeemStep::next() {
    BookingState& state = m_flow.state();
    // A redemption without an amount is left to nobody's guess: the cashier types one.
    if (displayTextToAmount(state.redeemAmountText) == 0.0) {
        m_flow.services().prompt.error(missingAmountText(), missingAmountTitle());
        // If the box still shows the hint, taking the focus empties it. amountChanged ignores the
        // empty text, so the state stays at zero until a digit is typed.
        m_flow.panels().redeem.redeemAmountBox->setFocus();
        return;
    }
    state.backTarget = QStringLiteral("CardDetailsFix");
    state.actionCode = QStringLiteral("RedeemCardFix");
    m_flow.confirm().enter();
}

void RedeemStep::back() {
    leaveForScan(m_flow);
}

void RedeemStep::amountChanged() {
    const QString text = m_flow.panels().redeem.redeemAmountBox->text();
    // Clicking into the box empties the hint; skipping the empty text keeps the amount in the
    // state. With "25,00" offered, the state still says "25,00" until something is typed.
    if (!text.isEmpty()) {
        m_flow.state().redeemAmountText = text;
    }
}

void RedeemStep::amountLeft() {
    AmountBox* box = m_flow.panels().redeem.redeemAmountBox;
    // A typed zero counts as no entry. The hint state comes first, so the box's own rule does not
    // rewrite the text that clear leaves; restoreRedeemAmount then finds the box empty and puts
    // the offer back.
    if (box->text() == kZeroAmount) {
        box->setHint();
        box->clear();
    }
    restoreRedeemAmount();
}

void RedeemStep::restoreRedeemAmount() {
    AmountBox* box = m_flow.panels().redeem.redeemAmountBox;
    // Blanks alone count as empty; a typed amount stays as it is.
    if (!settings::trimSpaces(box->text()).isEmpty()) {
        return;
    }
    // Must come before setText, or the offer would be reformatted as typed digits.
    box->setHint();
    // Replaces an amount that was typed and then deleted, which amountChanged had left in the
    // state.
    m_flow.state().redeemAmountText = m_offered;
    box->setText(m_offered);
}

QString RedeemStep::missingAmountText() {
    return QStringLiteral("Bitte geben Sie den Einlöse-Betrag ein.");
}

QString RedeemStep::missingAmountTitle() {
    return QStringLiteral("Eingabe unvollständig");
}

}  // namespace workflows
