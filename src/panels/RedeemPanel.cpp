/*
 * Lays out the redemption panel and keeps the amount to redeem apart from what the box shows at
 * the moment. offerAmount() stores the offer and puts it into the box as a hint; after that, a
 * text change that is not empty becomes the amount. When the box loses the focus, an empty or zero
 * entry gives way to the stored offer. The buttons and Enter only raise signals, so the redemption
 * itself is up to the receiver.
 */
#include "panels/RedeemPanel.h"

#include "panels/AmountBox.h"
#include "settings/SettingsKeys.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace panels {

namespace {

const QString kZeroAmount = QStringLiteral("0,00");

}  // namespace

RedeemPanel::RedeemPanel(QWidget* parent)
    : CardPanel(QStringLiteral("RedeemPanel"), 5655, 8115, QStringLiteral("Gutschein EINLÖSEN"), 0,
                parent) {
    addLabel(QStringLiteral("balanceCaption"), QStringLiteral("Verfügbarer Betrag"),
             {120, 2460, 2700, 375});
    m_balanceLabel = addLabel(QStringLiteral("balanceLabel"), QStringLiteral("25,00 Euro"),
                              {2880, 2460, 2655, 375}, true);
    addLabel(QStringLiteral("redeemAmountCaption"), QStringLiteral("Einlöse-Betrag"),
             {120, 3180, 2700, 495});
    m_redeemAmountBox = new AmountBox(QStringLiteral("redeemAmountBox"), this);
    place(m_redeemAmountBox, {2880, 3120, 1800, 555});
    // Set before textChanged is connected, so this text never reaches m_amountText: amountText()
    // stays empty until offerAmount() runs or the text changes.
    m_redeemAmountBox->setText(QStringLiteral("25,00"));
    m_redeemAmountBox->setAccessibleName(QStringLiteral("Einlöse-Betrag"));
    addLabel(QStringLiteral("currencyLabel"), QStringLiteral("Euro"), {4800, 3180, 735, 495});

    const ButtonRow row = addButtonRow(7140, QStringLiteral("backButton"), 3,
                                       QStringLiteral("redeemButton"), QStringLiteral("Einlösen"));
    m_keypadButton = row.keypad;
    m_redeemButton = row.next;
    connect(row.back, &ui::Button::activated, this, &RedeemPanel::backRequested);
    connect(m_redeemButton, &ui::Button::activated, this, &RedeemPanel::redeemRequested);
    // Connected after the box's own till rule, so the text read here is the reformatted one.
    connect(m_redeemAmountBox, &QLineEdit::textChanged, this, &RedeemPanel::amountChanged);
    connect(m_redeemAmountBox, &AmountBox::enterPressed, this, &RedeemPanel::redeemRequested);
    connect(m_redeemAmountBox, &AmountBox::focusLost, this, &RedeemPanel::amountLeft);
}

// The box outlives this part of the panel while the panel is torn down: its last focus-out must
// not reach the offer rule.
RedeemPanel::~RedeemPanel() {
    m_redeemAmountBox->disconnect(this);
}

void RedeemPanel::placeFocus() {
    AmountBox* box = m_redeemAmountBox;
    // An offer is text in the box too, so the hint state has to be checked as well to tell a typed
    // amount from it.
    if (!box->isHint() && !box->text().isEmpty()) {
        box->setFocus();
        box->setCursorPosition(static_cast<int>(box->text().size()));
    } else {
        m_redeemButton->setFocus();
    }
}

void RedeemPanel::showBalance(const QString& displayText) {
    m_balanceLabel->setText(displayText + QStringLiteral(" Euro"));
}

void RedeemPanel::offerAmount(const QString& displayText) {
    // restoreOffer() passes m_offered itself; assigning a QString to itself leaves it unchanged.
    m_offered = displayText;
    m_redeemAmountBox->setHint();
    m_redeemAmountBox->setText(m_offered);
    // Set here as well, because textChanged is not emitted when the box already shows this text,
    // and amountChanged() skips an empty one.
    m_amountText = m_offered;
}

void RedeemPanel::focusRedeemButton() {
    m_redeemButton->setFocus();
}

void RedeemPanel::focusAmountBox() {
    m_redeemAmountBox->setFocus();
}

void RedeemPanel::amountChanged() {
    const QString text = m_redeemAmountBox->text();
    // Clearing the box in amountLeft() arrives here as an empty text; the last amount stays until
    // the offer replaces it.
    if (!text.isEmpty()) {
        m_amountText = text;
    }
}

void RedeemPanel::amountLeft() {
    // A box left at "0,00" is emptied so that restoreOffer() finds it blank and puts the offer
    // back. An offer of "0,00" takes the same path and ends as the same hint.
    if (m_redeemAmountBox->text() == kZeroAmount) {
        m_redeemAmountBox->setHint();
        m_redeemAmountBox->clear();
    }
    restoreOffer();
}

void RedeemPanel::restoreOffer() {
    if (!settings::trimSpaces(m_redeemAmountBox->text()).isEmpty()) {
        return;
    }
    offerAmount(m_offered);
}

bool RedeemPanel::holdsKeypadBox(const QWidget* box) const {
    return box == m_redeemAmountBox;
}

void RedeemPanel::focusForKeypad() {
    m_redeemAmountBox->focusWholeAmount();
}

}  // namespace panels
