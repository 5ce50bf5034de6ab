/*
 * Connects the keypad to the panels: key presses become key strings queued for whichever box has
 * the focus, and a panel's button or a focus change brings the keypad up. A position in the
 * targets array identifies a panel throughout, from the button connections to the focus lookup.
 * Showing and hiding share the saved window height, so the two have to alternate, which their
 * early returns ensure.
 */
#include "input/TouchKeypad.h"

#include <QApplication>
#include <QLineEdit>

#include "input/KeypadIcon.h"
#include "input/KeypadPanel.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "ui/Button.h"
#include "ui/KeypadTarget.h"
#include "ui/Twips.h"

namespace input {

namespace {

// These indices have to agree with the layout table of KeypadPanel.
constexpr int kClearKey = 11;
constexpr int kDoubleZeroKey = 0;
constexpr int kZeroKey = 10;
constexpr int kNarrowWidth = 5760;
// The keypad's left edge at 5655 plus its width of 5745 makes 11400, which fits into this width.
constexpr int kWideWidth = 11430;
constexpr int kKeypadLeft = 5655;
// Window height above the keypad's own on a window without the logo area.
constexpr int kKeypadExtraHeight = 520;
// A box of the card number or employee code counts as filled with this many characters.
constexpr int kCardGroupLength = 4;

// Index 11 would come out as "11" here, so the caller handles the clear key itself.
QString keyStringOf(int index) {
    if (index == kDoubleZeroKey) {
        return QStringLiteral("00");
    }
    if (index == kZeroKey) {
        return QStringLiteral("0");
    }
    return QString::number(index);
}

}  // namespace

// The panels and the window are held by reference or pointer and have to outlive this object. The
// targets are already used during construction, so their toggle buttons must exist by then.
TouchKeypad::TouchKeypad(KeypadPanels panels, ui::KeypadWindow& window,
                         platform::SettingsLocations locations, QObject* parent)
    : QObject(parent),
      m_panels(panels),
      m_window(window),
      m_locations(std::move(locations)),
      m_sender(this) {
    connectKeys();
    connectButtons();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { openForFocusedBox(now); });
}

void TouchKeypad::connectKeys() {
    connect(&m_panels.keyboard, &KeypadPanel::keyPressed, this, &TouchKeypad::pressKeypadKey);
}

void TouchKeypad::connectButtons() {
    const std::array<ui::Button*, 4> keypadButtons = buttons();
    for (int index = 0; index < static_cast<int>(keypadButtons.size()); ++index) {
        ui::Button* button = keypadButtons[index];
        button->setIcon(keypadIcon());
        button->setAccessibleName(QStringLiteral("Ziffernblock"));
        // Three columns by four rows of keys, filling most of the button's height.
        const int iconHeight = button->height() * 7 / 10;
        // Integer arithmetic: a button 50 pixels high gets an icon 26 wide and 35 high.
        button->setIconSize({iconHeight * 3 / 4, iconHeight});
        button->setEnabled(true);
        connect(button, &ui::Button::activated, this,
                [this, index] { onKeypadButtonClicked(index); });
    }
}

std::array<ui::Button*, 4> TouchKeypad::buttons() const {
    std::array<ui::Button*, 4> toggles{};
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        toggles[i] = m_panels.targets[i]->keypadToggle();
    }
    return toggles;
}

void TouchKeypad::pressKeypadKey(int index) {
    if (index < 0 || index > kClearKey) {
        return;
    }
    if (index != kClearKey) {
        m_clearPressedLast = false;
        m_sender.sendKeyString(keyStringOf(index));
        return;
    }
    // The flag stays set after the second press, so further presses clear a group again until
    // another keypad key resets it. With "1234" and the caret after the 2, the first press leaves
    // "134" and the second empties the box.
    if (!m_clearPressedLast) {
        m_clearPressedLast = true;
        m_sender.sendKeyString(QStringLiteral("{BS}"));
        return;
    }
    // Up to four characters after the caret and four before it: a whole group of the card
    // number or the employee code, wherever the caret stands.
    for (int i = 0; i < kCardGroupLength; ++i) {
        m_sender.sendKeyString(QStringLiteral("{DEL}"));
    }
    for (int i = 0; i < kCardGroupLength; ++i) {
        m_sender.sendKeyString(QStringLiteral("{BS}"));
    }
}

void TouchKeypad::toggleKeypad() {
    if (m_panels.keyboard.isHidden()) {
        showKeypad();
    } else {
        hideKeypad();
    }
}

void TouchKeypad::showKeypad() {
    KeypadPanel& keyboard = m_panels.keyboard;
    // Without this return a second call would set the saved height to -1, since the raised window
    // is already high enough, and hideKeypad could not restore it.
    if (!keyboard.isHidden()) {
        return;
    }
    keyboard.move(twips::toPixels(kKeypadLeft), 0);
    m_savedWindowHeight = -1;
    QSize size = m_window.windowSizeTwips();
    const int neededHeight = keyboard.heightTwips() + kKeypadExtraHeight;
    if (neededHeight > size.height()) {
        m_savedWindowHeight = size.height();
        size.setHeight(neededHeight);
    }
    size.setWidth(kWideWidth);
    m_window.setWindowSizeTwips(size);
    keyboard.show();
}

void TouchKeypad::hideKeypad() {
    KeypadPanel& keyboard = m_panels.keyboard;
    if (keyboard.isHidden()) {
        return;
    }
    QSize size = m_window.windowSizeTwips();
    if (m_savedWindowHeight > 0) {
        size.setHeight(m_savedWindowHeight);
    }
    size.setWidth(kNarrowWidth);
    m_window.setWindowSizeTwips(size);
    keyboard.hide();
}

void TouchKeypad::onKeypadButtonClicked(int index) {
    toggleKeypad();
    // An index outside the array still toggles the keypad but moves no focus.
    if (index >= 0 && index < static_cast<int>(m_panels.targets.size())) {
        m_panels.targets[index]->focusForKeypad();
    }
}

void TouchKeypad::openForFocusedBox(QWidget* focused) {
    const int index = panelIndexOf(focused);
    // The setting is read last, only when a panel's box has the focus and the keypad is hidden.
    // The keypad is shown before the box is focused, so a focus change from that call finds it
    // open and ends here.
    if (index >= 0 && m_panels.keyboard.isHidden() && touchScreen()) {
        onKeypadButtonClicked(index);
    }
}

int TouchKeypad::panelIndexOf(const QWidget* box) const {
    if (box == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_panels.targets.size(); ++i) {
        if (m_panels.targets[i]->holdsKeypadBox(box)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TouchKeypad::touchScreen() const {
    return settings::UserSettings(m_locations).readFlag(settings::Key::touch);
}

}  // namespace input
