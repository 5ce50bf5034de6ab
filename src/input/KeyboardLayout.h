#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace input {

// The key that produces a character, and the modifiers held for it.
struct LayoutKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The German keyboard layout of the tills: which key, with Shift, or with AltGr (Ctrl and
// Alt), produces a character. Control characters come from Return, Tab, Backspace, Escape,
// Ctrl+Return ("\n") and Ctrl with a letter. Empty for a character that no key produces.
std::optional<LayoutKey> germanLayoutKey(char32_t character);

}  // namespace input
