#pragma once

#include "ui/Panel.h"

namespace panels {

// A booking panel whose bottom row holds "Zurück", the keypad button and the Next button.
class BookingPanel : public ui::Panel {
    Q_OBJECT

public:
    using ui::Panel::Panel;

protected:
    struct ButtonRow {
        ui::Button* back;
        ui::Button* keypad;
        ui::Button* next;
    };

    // Creates the row at the given top; keypadIndex names keypadButton(index).
    // The keypad button stays disabled until the keypad connects it.
    ButtonRow addButtonRow(int top, const QString& backName, int keypadIndex,
                           const QString& nextName, const QString& nextCaption);
};

}  // namespace panels
