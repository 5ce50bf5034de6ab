#pragma once

#include "ui/Panel.h"

namespace input {

// The touch keypad shown beside the active panel: twelve keys that never take the focus.
// Key index 0 is "00", 1 to 9 the digits, 10 "0" and 11 "C".
class KeypadPanel : public ui::Panel {
    Q_OBJECT

public:
    static constexpr int kKeys = 12;

    explicit KeypadPanel(QWidget* parent = nullptr);

signals:
    // A click on key index; a quick second tap arrives as a second press.
    void keyPressed(int index);
};

}  // namespace input
