#pragma once

#include "BookingPanel.h"

namespace workflows {

// Redemption from an active card: the card, its balance and the amount to redeem.
class FrameCardDetailsFix : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameCardDetailsFix(QWidget* parent = nullptr);

    roLabel* Label14;
    roLabel* LabelIsTest;  // LabelIsTest(0) of the design
    roLabel* Label10;
    roLabel* LabelCardDetailsFixCode;
    roLabel* Label12;
    roLabel* Label13;
    roLabel* Label11;
    roLabel* LabelCardDetailsFixAmount;
    roLabel* Label26;
    QLineEdit* TextCardDetailsFixAmount;
    roLabel* Label27;
    roCommand* roCommandCardDetailsFixNext;
    roCommand* roCommandDetailBack;
    roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
