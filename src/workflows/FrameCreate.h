#pragma once

#include "BookingPanel.h"

namespace workflows {

// Sale of an inactive card: the card, its type and the amount to load.
class FrameCreate : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameCreate(QWidget* parent = nullptr);

    roLabel* Label7;
    roLabel* LabelIsTest;  // LabelIsTest(1) of the design
    roLabel* Label25;
    roLabel* LabelCreateCode;
    roLabel* Label24;
    roLabel* LabelCreateType;
    roLabel* Label22;
    QLineEdit* TextCreateAmount;
    roLabel* Label21;
    roCommand* roCommandCreateNext;
    roCommand* roCommandCreateBack;
    roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
