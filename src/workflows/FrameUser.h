#pragma once

#include <array>

#include "workflows/BookingPanel.h"

namespace workflows {

// Employee confirmation: four masked boxes of one character each.
class FrameUser : public BookingPanel {
    Q_OBJECT

public:
    explicit FrameUser(QWidget* parent = nullptr);

    void placeFocus() override;

    ui::roLabel* Label8;
    ui::roLabel* Label9;
    std::array<QLineEdit*, 5> TextScanUser;
    ui::roCommand* roCommandUserNext;
    ui::roCommand* roCommandUserBack;
    ui::roCommand* roCommandShowKeyboard;
};

}  // namespace workflows
