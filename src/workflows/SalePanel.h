#pragma once

#include "ui/KeypadTarget.h"

#include "workflows/BookingPanel.h"

namespace workflows {

class AmountBox;

// Sale of an inactive card: the card, its type and the amount to load.
class SalePanel : public BookingPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit SalePanel(QWidget* parent = nullptr);

    void placeFocus() override;

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

    ui::ClickableLabel* titleLabel;
    ui::ClickableLabel* testCardLabel;  // testCardLabel(1) of the design
    ui::ClickableLabel* codeCaption;
    ui::ClickableLabel* cardCodeLabel;
    ui::ClickableLabel* typeCaption;
    ui::ClickableLabel* cardTypeLabel;
    ui::ClickableLabel* amountCaption;
    AmountBox* saleAmountBox;
    ui::ClickableLabel* currencyLabel;
    ui::Button* sellButton;
    ui::Button* backButton;
    ui::Button* keypadButton;
};

}  // namespace workflows
