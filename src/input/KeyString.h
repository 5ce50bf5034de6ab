#pragma once

#include <QString>
#include <Qt>
#include <vector>

namespace input {

// One key press or release: the Qt key, the modifiers held when it happens (as QKeyEvent takes
// them; for a modifier key itself Qt reports the state after it), and the text it produces.
struct KeyStroke {
    bool press;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;

    bool operator==(const KeyStroke&) const = default;
};

// The presses and releases a key string stands for, in order. A key string holds key names in
// braces ("{BS}", "{f5}", any case), the modifier taps "+" (Shift), "^" (Ctrl) and "%" (Alt),
// and characters, typed as the German keyboard layout produces them: the Shift, Ctrl and Alt
// a character needs are held around its key. A brace that does not open a known name
// followed by "}" is typed as a character, and reading goes on after it; a character that no
// key produces is typed as text alone, with Qt::Key_unknown and no modifiers.
std::vector<KeyStroke> keyStrokesOf(const QString& keys);

}  // namespace input
