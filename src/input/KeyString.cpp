#include "input/KeyString.h"

#include <array>
#include <optional>

#include "input/KeyboardLayout.h"

namespace input {

namespace {

struct NamedKey {
    const char* name;
    Qt::Key key;
};

constexpr std::array<NamedKey, 26> kNamedKeys{{
    {"BACKSPACE", Qt::Key_Backspace},
    {"BS", Qt::Key_Backspace},
    {"BKSP", Qt::Key_Backspace},
    {"BREAK", Qt::Key_Pause},
    {"CAPSLOCK", Qt::Key_CapsLock},
    {"DELETE", Qt::Key_Delete},
    {"DEL", Qt::Key_Delete},
    {"DOWN", Qt::Key_Down},
    {"UP", Qt::Key_Up},
    {"LEFT", Qt::Key_Left},
    {"RIGHT", Qt::Key_Right},
    {"END", Qt::Key_End},
    {"ENTER", Qt::Key_Return},
    {"HOME", Qt::Key_Home},
    {"ESC", Qt::Key_Escape},
    {"HELP", Qt::Key_Help},
    {"INSERT", Qt::Key_Insert},
    {"INS", Qt::Key_Insert},
    {"NUMLOCK", Qt::Key_NumLock},
    {"PGUP", Qt::Key_PageUp},
    {"PGDN", Qt::Key_PageDown},
    {"SCROLLLOCK", Qt::Key_ScrollLock},
    {"TAB", Qt::Key_Tab},
    {"WIN", Qt::Key_Meta},
    {"APPS", Qt::Key_Menu},
    {"PRINT", Qt::Key_Print},
}};

constexpr int kFunctionKeys = 16;

// The key a name stands for, compared without regard to case: a name of the table or F1 to F16.
std::optional<Qt::Key> namedKey(const QString& name) {
    const QString upper = name.toUpper();
    for (const NamedKey& entry : kNamedKeys) {
        if (upper == QLatin1String(entry.name)) {
            return entry.key;
        }
    }
    for (int n = 1; n <= kFunctionKeys; ++n) {
        if (upper == QStringLiteral("F%1").arg(n)) {
            return static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
        }
    }
    return std::nullopt;
}

// The text a named key types, as the keyboard reports it; most keys type none.
QString textOfNamedKey(Qt::Key key) {
    switch (key) {
        case Qt::Key_Backspace:
            return QStringLiteral("\b");
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Return:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        case Qt::Key_Delete:
            return QStringLiteral("\x7f");
        default:
            return {};
    }
}

// Qt gives a modifier key's own press and release the state after it: the held modifiers go
// into the event without the key's flag on its press and with it on its release.
Qt::KeyboardModifiers flagOfModifierKey(Qt::Key key) {
    switch (key) {
        case Qt::Key_Shift:
            return Qt::ShiftModifier;
        case Qt::Key_Control:
            return Qt::ControlModifier;
        case Qt::Key_Alt:
            return Qt::AltModifier;
        case Qt::Key_Meta:
            return Qt::MetaModifier;
        default:
            return Qt::NoModifier;
    }
}

struct Modifier {
    Qt::KeyboardModifier flag;
    Qt::Key key;
};

// Pressed in this order before the key, and released in the same order after it.
constexpr std::array<Modifier, 3> kModifiers{{{Qt::ShiftModifier, Qt::Key_Shift},
                                              {Qt::ControlModifier, Qt::Key_Control},
                                              {Qt::AltModifier, Qt::Key_Alt}}};

// One key pressed and released, with the modifiers it needs held around it.
void appendKey(std::vector<KeyStroke>& strokes, const LayoutKey& key, const QString& text) {
    Qt::KeyboardModifiers held;
    for (const Modifier& modifier : kModifiers) {
        if (key.modifiers.testFlag(modifier.flag)) {
            strokes.push_back({true, modifier.key, held, {}});
            held |= modifier.flag;
        }
    }
    strokes.push_back({true, key.key, held, text});
    strokes.push_back({false, key.key, held | flagOfModifierKey(key.key), text});
    for (const Modifier& modifier : kModifiers) {
        if (key.modifiers.testFlag(modifier.flag)) {
            strokes.push_back({false, modifier.key, held, {}});
            held &= ~Qt::KeyboardModifiers(modifier.flag);
        }
    }
}

std::optional<Qt::Key> modifierTap(QChar sign) {
    switch (sign.unicode()) {
        case '+':
            return Qt::Key_Shift;
        case '^':
            return Qt::Key_Control;
        case '%':
            return Qt::Key_Alt;
        default:
            return std::nullopt;
    }
}

// The character at position, a surrogate pair counting as one; advances position past it.
char32_t characterAt(const QString& keys, qsizetype& position) {
    const QChar first = keys.at(position++);
    if (first.isHighSurrogate() && position < keys.size() && keys.at(position).isLowSurrogate()) {
        return QChar::surrogateToUcs4(first, keys.at(position++));
    }
    return first.unicode();
}

void appendCharacter(std::vector<KeyStroke>& strokes, char32_t character) {
    const QString text = QString::fromUcs4(&character, 1);
    if (const auto key = germanLayoutKey(character)) {
        appendKey(strokes, *key, text);
    } else {
        appendKey(strokes, {Qt::Key_unknown, Qt::NoModifier}, text);
    }
}

}  // namespace

std::vector<KeyStroke> keyStrokesOf(const QString& keys) {
    std::vector<KeyStroke> strokes;
    qsizetype position = 0;
    while (position < keys.size()) {
        const QChar sign = keys.at(position);
        if (sign == u'{') {
            const qsizetype close = keys.indexOf(u'}', position + 1);
            if (close > position) {
                if (const auto key = namedKey(keys.mid(position + 1, close - position - 1))) {
                    appendKey(strokes, {*key, Qt::NoModifier}, textOfNamedKey(*key));
                    position = close + 1;
                    continue;
                }
            }
        } else if (const auto tap = modifierTap(sign)) {
            appendKey(strokes, {*tap, Qt::NoModifier}, {});
            ++position;
            continue;
        }
        appendCharacter(strokes, characterAt(keys, position));
    }
    return strokes;
}

}  // namespace input
