#pragma once

#include "workflows/BookingPanel.h"

namespace workflows {

class AmountBox;

// Redemption from an active card: the card, its balance and the amount to redeem.
class FrameCardDetailsFix : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameCardDetailsFix(QWidget* parent = nullptr);

    // Into a typed amount, the caret at its end; otherwise on "Einlösen".
    void placeFocus() override;

    ui::roLabel* Label14;
    ui::roLabel* LabelIsTest;  // LabelIsTest(0) of the design
    ui::roLabel* Label10;
    ui::roLabel* LabelCardDetailsFixCode;
    ui::roLabel* Label12;
    ui::roLabel* Label13;
    ui::roLabel* Label11;
    ui::roLabel* LabelCardDetailsFixAmount;
    ui::roLabel* Label26;
    AmountBox* TextCardDetailsFixAmount;
    ui::roLabel* Label27;
    ui::roCommand* roCommandCardDetailsFixNext;
    ui::roCommand* roCommandDetailBack;
    ui::roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
