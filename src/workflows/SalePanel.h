#pragma once

#include "workflows/BookingPanel.h"

namespace workflows {

class AmountBox;

// Sale of an inactive card: the card, its type and the amount to load.
class SalePanel : public BookingPanel {
    Q_OBJECT

public:
    explicit SalePanel(QWidget* parent = nullptr);

    void placeFocus() override;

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
