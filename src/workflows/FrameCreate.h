#pragma once

#include "workflows/BookingPanel.h"

namespace workflows {

class AmountBox;

// Sale of an inactive card: the card, its type and the amount to load.
class FrameCreate : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameCreate(QWidget* parent = nullptr);

    void placeFocus() override;

    ui::roLabel* Label7;
    ui::roLabel* LabelIsTest;  // LabelIsTest(1) of the design
    ui::roLabel* Label25;
    ui::roLabel* LabelCreateCode;
    ui::roLabel* Label24;
    ui::roLabel* LabelCreateType;
    ui::roLabel* Label22;
    AmountBox* TextCreateAmount;
    ui::roLabel* Label21;
    ui::roCommand* roCommandCreateNext;
    ui::roCommand* roCommandCreateBack;
    ui::roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
