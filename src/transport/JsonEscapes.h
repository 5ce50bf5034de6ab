#pragma once

// The one-sign escapes of a JSON text, shared by the reader and the writer.
namespace JSON {

struct ShortEscape {
    char16_t character;
    char16_t sign;  // written after the backslash
};

inline constexpr ShortEscape kShortEscapes[] = {
    {u'"', u'"'},  {u'\\', u'\\'}, {u'/', u'/'},  {u'\b', u'b'},
    {u'\f', u'f'}, {u'\n', u'n'},  {u'\r', u'r'}, {u'\t', u't'},
};

// The sign written after a backslash for a character with a one-sign escape, else 0.
constexpr char16_t escapeSign(char16_t character) {
    for (const ShortEscape& escape : kShortEscapes) {
        if (escape.character == character) {
            return escape.sign;
        }
    }
    return 0;
}

// The character that a one-sign escape stands for, else 0.
constexpr char16_t escapedCharacter(char16_t sign) {
    for (const ShortEscape& escape : kShortEscapes) {
        if (escape.sign == sign) {
            return escape.character;
        }
    }
    return 0;
}

}  // namespace JSON
