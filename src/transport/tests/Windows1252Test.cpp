#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include <QHash>

#include "transport/Windows1252.h"

namespace {

// Unicode of the bytes 0x80..0x9F as the code page defines them; the undefined bytes
// 0x81, 0x8D, 0x8F, 0x90, 0x9D stand for themselves.
constexpr char16_t kExpected80To9F[32] = {
    u'€', 0x0081, u'‚',   u'ƒ', u'„',   u'…',   u'†', u'‡',   u'ˆ', u'‰', u'Š',
    u'‹', u'Œ',   0x008D, u'Ž', 0x008F, 0x0090, u'‘', u'’',   u'“', u'”', u'•',
    u'–', u'—',   u'˜',   u'™', u'š',   u'›',   u'œ', 0x009D, u'ž', u'Ÿ',
};

char16_t expectedCharacter(int byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kExpected80To9F[byte - 0x80] : char16_t(byte);
}

QByteArray allBytes() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.append(char(b));
    }
    return bytes;
}

TEST(Windows1252, DecodesEveryByte) {
    const QString text = Windows1252::decode(allBytes());
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text[b].unicode(), expectedCharacter(b)) << "byte " << b;
    }
}

TEST(Windows1252, EncodesEveryCharacterOfTheCodePageBack) {
    QString text;
    for (int b = 0; b < 256; ++b) {
        text += QChar(expectedCharacter(b));
    }
    EXPECT_TRUE(Windows1252::canEncode(text));
    EXPECT_EQ(Windows1252::encode(text), allBytes());
}

// Every 16-bit code unit: either one of the 256 characters and back to its byte, or '?'.
TEST(Windows1252, EveryOtherCodeUnitBecomesQuestionMark) {
    QHash<char16_t, int> byteOf;
    for (int b = 0; b < 256; ++b) {
        byteOf.insert(expectedCharacter(b), b);
    }
    for (int code = 0; code <= 0xFFFF; ++code) {
        const QString text(1, QChar(char16_t(code)));
        const QByteArray encoded = Windows1252::encode(text);
        ASSERT_EQ(encoded.size(), 1);
        const bool inCodePage = byteOf.contains(char16_t(code));
        ASSERT_EQ(Windows1252::canEncode(text), inCodePage) << code;
        ASSERT_EQ(static_cast<unsigned char>(encoded[0]),
                  inCodePage ? byteOf.value(char16_t(code)) : int('?'))
            << code;
    }
}

TEST(Windows1252, MixedTexts) {
    EXPECT_EQ(Windows1252::decode(QByteArray("Gr\xFC\xDF"
                                             "e \x80"
                                             "5")),
              QString::fromUtf8("Grüße €5"));
    EXPECT_EQ(Windows1252::encode(QString::fromUtf8("Grüße €5")), QByteArray("Gr\xFC\xDF"
                                                                             "e \x80"
                                                                             "5"));
    EXPECT_EQ(Windows1252::encode(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                    "b")),
              QByteArray("a??b"));
    EXPECT_FALSE(Windows1252::canEncode(QString::fromUtf8("ā")));
    EXPECT_TRUE(Windows1252::canEncode(u""));
    EXPECT_EQ(Windows1252::decode(QByteArray()), QString());
    EXPECT_EQ(Windows1252::encode(u""), QByteArray());
}

}  // namespace
