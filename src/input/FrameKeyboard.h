#pragma once

#include <array>

#include "ui/Panel.h"

namespace input {

// The touch keypad shown beside the active panel: twelve keys that never take the focus.
class FrameKeyboard : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameKeyboard(QWidget* parent = nullptr);

    // numtouch(0) "00", numtouch(1..9) the digits, numtouch(10) "0", numtouch(11) "C".
    std::array<ui::roLabel*, 12> numtouch;
};

}  // namespace input
