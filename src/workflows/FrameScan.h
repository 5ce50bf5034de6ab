#pragma once

#include <array>

#include "Panel.h"

namespace workflows {

// Card number entry: four boxes of four characters and a hidden box that collects a scanned
// web address.
class FrameScan : public Panel {
    Q_OBJECT

public:
    explicit FrameScan(QWidget* parent = nullptr);

    roLabel* Label5;
    roLabel* Label6;
    std::array<QLineEdit*, 5> TextScanCode;
    roCommand* roCommandScanNext;
    roCommand* roCommandShowKeyboard;
    roCommand* roCommand5;
};

}  // namespace workflows
