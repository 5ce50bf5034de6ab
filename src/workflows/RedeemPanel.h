#pragma once

#include "ui/KeypadTarget.h"

#include "workflows/BookingPanel.h"

namespace workflows {

class AmountBox;

// Redemption from an active card: the card, its balance and the amount to redeem.
class RedeemPanel : public BookingPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit RedeemPanel(QWidget* parent = nullptr);

    // Into a typed amount, the caret at its end; otherwise on "Einlösen".
    void placeFocus() override;

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

    ui::ClickableLabel* titleLabel;
    ui::ClickableLabel* testCardLabel;  // testCardLabel(0) of the design
    ui::ClickableLabel* codeCaption;
    ui::ClickableLabel* cardCodeLabel;
    ui::ClickableLabel* typeCaption;
    ui::ClickableLabel* cardTypeLabel;
    ui::ClickableLabel* balanceCaption;
    ui::ClickableLabel* balanceLabel;
    ui::ClickableLabel* redeemAmountCaption;
    AmountBox* redeemAmountBox;
    ui::ClickableLabel* currencyLabel;
    ui::Button* redeemButton;
    ui::Button* backButton;
    ui::Button* keypadButton;
};

}  // namespace workflows
