#include "transport/Windows1252.h"

#include <array>

namespace Windows1252 {

namespace {

// Characters of the bytes 0x80 to 0x9F; the five undefined bytes keep their own value.
constexpr char16_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr char16_t characterOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControlRange[byte - 0x80] : char16_t(byte);
}

constexpr std::array<char16_t, 256> makeCharacterTable() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[size_t(b)] = characterOf((unsigned char)b);
    }
    return table;
}

constexpr std::array<char16_t, 256> kCharacters = makeCharacterTable();

// The byte of a character, or -1 when the code page lacks it.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControlRange[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

}  // namespace

QString decode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = kCharacters[in[i]];
    }
    return text;
}

QByteArray encode(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text[i].unicode());
        bytes[i] = byte < 0 ? '?' : char(byte);
    }
    return bytes;
}

bool canEncode(QStringView text) {
    for (QChar c : text) {
        if (byteOf(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace Windows1252
