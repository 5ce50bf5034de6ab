#include "input/KeyboardLayout.h"

namespace input {

namespace {

// The printable characters of the German layout by the modifiers that produce them.
// Dead keys (^, ´, `) count with the character they produce on their own.
constexpr char32_t kPlain[] =
    U"abcdefghijklmnopqrstuvwxyz0123456789\u00DF^\u00B4+#-.,<\u00E4\u00F6\u00FC ";
constexpr char32_t kShifted[] =
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"\u00A7$%&/()=?\u00B0`*'_:;>\u00C4\u00D6\u00DC";
constexpr char32_t kAltGr[] = U"\u00B2\u00B3{[]}\\@\u20AC~|\u00B5";

template <std::size_t N>
bool holds(const char32_t (&characters)[N], char32_t character) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (characters[i] == character) {
            return true;
        }
    }
    return false;
}

// Qt names the key of a printable character by its upper-case form where Latin-1 has one
// (Key_A, Key_Adiaeresis), otherwise by the character itself (Key_ssharp, Key_mu, the euro).
Qt::Key qtKeyOfCharacter(char32_t character) {
    const char32_t upper = QChar::toUpper(character);
    return static_cast<Qt::Key>(upper < 0x100 ? upper : character);
}

std::optional<LayoutKey> controlCharacterKey(char32_t character) {
    switch (character) {
        case U'\r':
            return LayoutKey{Qt::Key_Return, Qt::NoModifier};
        case U'\n':
            return LayoutKey{Qt::Key_Return, Qt::ControlModifier};
        case U'\t':
            return LayoutKey{Qt::Key_Tab, Qt::NoModifier};
        case U'\b':
            return LayoutKey{Qt::Key_Backspace, Qt::NoModifier};
        case 0x1B:
            return LayoutKey{Qt::Key_Escape, Qt::NoModifier};
        default:
            break;
    }
    // Ctrl with a letter gives the letter's place in the alphabet.
    if (character >= 0x01 && character <= 0x1A) {
        return LayoutKey{static_cast<Qt::Key>(Qt::Key_A + character - 1), Qt::ControlModifier};
    }
    return std::nullopt;
}

}  // namespace

std::optional<LayoutKey> germanLayoutKey(char32_t character) {
    if (holds(kPlain, character)) {
        return LayoutKey{qtKeyOfCharacter(character), Qt::NoModifier};
    }
    if (holds(kShifted, character)) {
        return LayoutKey{qtKeyOfCharacter(character), Qt::ShiftModifier};
    }
    if (holds(kAltGr, character)) {
        return LayoutKey{qtKeyOfCharacter(character), Qt::ControlModifier | Qt::AltModifier};
    }
    return controlCharacterKey(character);
}

}  // namespace input
