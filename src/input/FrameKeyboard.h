#pragma once

#include <array>

#include "Panel.h"

namespace input {

// The touch keypad shown beside the active panel: twelve keys that never take the focus.
class FrameKeyboard : public Panel {
    Q_OBJECT

public:
    explicit FrameKeyboard(QWidget* parent = nullptr);

    // numtouch(0) "00", numtouch(1..9) the digits, numtouch(10) "0", numtouch(11) "C".
    std::array<roLabel*, 12> numtouch;
};

}  // namespace input
