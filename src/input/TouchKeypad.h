#pragma once

#include <QObject>
#include <array>

#include "input/KeystrokeSender.h"
#include "platform/SettingsLocations.h"

class QLineEdit;
class QWidget;

namespace ui {
class Button;
class KeypadTarget;
class KeypadWindow;
}  // namespace ui

namespace input {

class KeypadPanel;

// The keypad and the four panels whose boxes it types into: the card number, employee code,
// sale and redeem panels, in this order.
struct KeypadPanels {
    KeypadPanel& keyboard;
    std::array<ui::KeypadTarget*, 4> targets;
};

// The touch keypad's handlers: its keys type into the focused box, the panels' keypad buttons
// show and hide it beside the active panel, and with the setting "touch" at "1" a box of those
// panels opens it when it gains the focus. The window's width and height follow the keypad.
class TouchKeypad : public QObject {
    Q_OBJECT

public:
    TouchKeypad(KeypadPanels panels, ui::KeypadWindow& window,
                platform::SettingsLocations locations, QObject* parent = nullptr);

    // Key index of the keypad: "00", "1" to "9", "0"; index 11 is the clear key "C": one
    // Backspace, and when pressed again without another key in between, four Deletes and four
    // Backspaces.
    void pressKeypadKey(int index);
    void toggleKeypad();
    // Shows the keypad right of the panel and widens the window, raising it when too low.
    void showKeypad();
    // Hides the keypad, narrows the window and gives back the height showKeypad raised.
    void hideKeypad();
    // keypadButton(index): toggles the keypad and puts the focus into the panel's box.
    void onKeypadButtonClicked(int index);

private:
    void connectKeys();
    void connectButtons();
    void openForFocusedBox(QWidget* focused);
    int panelIndexOf(const QWidget* box) const;
    bool touchScreen() const;
    std::array<ui::Button*, 4> buttons() const;

    KeypadPanels m_panels;
    ui::KeypadWindow& m_window;
    platform::SettingsLocations m_locations;
    KeystrokeSender m_sender;
    // The key pressed last was the clear key.
    bool m_clearPressedLast = false;
    // The window height to restore when the keypad is hidden; -1 when there is none.
    int m_savedWindowHeight = -1;
};

}  // namespace input
