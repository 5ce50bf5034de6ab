#pragma once

#include <array>

#include "BookingPanel.h"

namespace workflows {

// Employee confirmation: four masked boxes of one character each.
class FrameUser : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameUser(QWidget* parent = nullptr);

    roLabel* Label8;
    roLabel* Label9;
    std::array<QLineEdit*, 5> TextScanUser;
    roCommand* roCommandUserNext;
    roCommand* roCommandUserBack;
    roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
