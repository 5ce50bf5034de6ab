#pragma once

#include <QSize>
#include <QtGlobal>
#include <span>

class QLineEdit;
class QWidget;

namespace ui {

class Button;

// A panel whose boxes the touch keypad types into. The panels implement it, so that the keypad
// reaches their boxes without knowing the panels.
class KeypadTarget {
public:
    virtual ~KeypadTarget() = default;

    // The panel's button that shows and hides the keypad.
    virtual Button* keypadToggle() const = 0;
    // Whether box is one of the boxes the keypad types into on this panel.
    virtual bool holdsKeypadBox(const QWidget* box) const = 0;
    // Puts the focus into the box where the keypad's typing goes on.
    virtual void focusForKeypad() = 0;
};

// The window the keypad widens and raises: its outer size in twips.
class KeypadWindow {
public:
    virtual ~KeypadWindow() = default;

    // The window's outer size (title bar and borders included), in twips.
    virtual QSize windowSizeTwips() const = 0;
    virtual void setWindowSizeTwips(QSize outerSize) = 0;
};

// Focuses the first of boxes[0 .. size-2] holding fewer than filled characters, else the last.
void focusFirstBoxToFill(std::span<QLineEdit* const> boxes, qsizetype filled);

}  // namespace ui
