#pragma once

#include "ui/KeypadTarget.h"

#include "panels/CardPanel.h"

namespace panels {

class AmountBox;

// Redemption from an active card: the card, its balance and the amount to redeem. The amount
// box offers an amount (the balance of a fixed voucher, else zero) as a hint; an emptied box,
// or one left at zero, offers it again.
class RedeemPanel : public CardPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit RedeemPanel(QWidget* parent = nullptr);
    ~RedeemPanel() override;

    // Into a typed amount, the caret at its end; otherwise on "Einlösen".
    void placeFocus() override;

    void showBalance(const QString& displayText);
    // Puts the offer into the amount box, as a hint; set before the panel shows, so that an
    // amount typed in the booking before cannot take the focus.
    void offerAmount(const QString& displayText);
    // The amount to redeem: the box's latest text that was not empty.
    QString amountText() const { return m_amountText; }
    void focusRedeemButton();
    void focusAmountBox();

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return m_keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

signals:
    // "Einlösen", or Enter in the amount box.
    void redeemRequested();
    // "Zurück".
    void backRequested();

private:
    void amountChanged();
    void amountLeft();
    void restoreOffer();

    ui::ClickableLabel* m_balanceLabel;
    AmountBox* m_redeemAmountBox;
    ui::Button* m_redeemButton;
    ui::Button* m_keypadButton;
    QString m_offered;
    QString m_amountText;
};

}  // namespace panels
