#pragma once

#include <array>

#include "ui/Panel.h"

namespace workflows {

// Card number entry: four boxes of four characters and a hidden box that collects a scanned
// web address.
class FrameScan : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameScan(QWidget* parent = nullptr);

    void placeFocus() override;

    ui::roLabel* Label5;
    ui::roLabel* Label6;
    std::array<QLineEdit*, 5> TextScanCode;
    ui::roCommand* roCommandScanNext;
    ui::roCommand* roCommandShowKeyboard;
    ui::roCommand* roCommand5;
};

}  // namespace workflows
