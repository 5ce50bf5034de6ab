#pragma once

#include <array>

#include "ui/Panel.h"

namespace input {

// The touch keypad shown beside the active panel: twelve keys that never take the focus.
class KeypadPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit KeypadPanel(QWidget* parent = nullptr);

    // keypadKeys(0) "00", keypadKeys(1..9) the digits, keypadKeys(10) "0", keypadKeys(11) "C".
    std::array<ui::ClickableLabel*, 12> keypadKeys;
};

}  // namespace input
