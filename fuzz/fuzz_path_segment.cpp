// Fuzz target of the path segments made from card numbers and transaction ids, and of the
// percent-encoding of parameter values. The input is UTF-16 (little-endian), so that any
// character, a surrogate pair or a lone surrogate, can be given. A segment never holds a
// character that changes the path ("/", "\", "?", "#", "{", "}", a blank or a control
// character) and is never "." or ".."; a parameter value holds only ASCII letters, digits
// and "%" with two hex digits. Percent-decoding either gives back the input's Windows-1252
// bytes, with "?" for each character outside the code page.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "service/RequestEncoding.h"
#include "transport/Http.h"
#include "transport/Windows1252.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& input, const QString& encoded) {
    std::fprintf(stderr, "%s\ninput: %s\nencoded: %s\n", what, qUtf8Printable(input),
                 qUtf8Printable(encoded));
    std::abort();
}

// The bytes the service is to receive: Windows-1252, a surrogate pair being one character
// outside the code page.
QByteArray expectedBytes(const QString& input) {
    QString characters;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const bool pair =
            input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
        characters += pair ? QChar(u'?') : input[i];
        i += pair ? 1 : 0;
    }
    return Windows1252::encode(characters);
}

int hexDigit(QChar c) {
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    return int(digits.indexOf(c));
}

// The bytes of a percent-encoded text, each other character through Windows-1252; nothing
// when a "%" lacks its two hex digits or a character is outside the code page.
std::optional<QByteArray> percentDecoded(const QString& text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            if (!Windows1252::canEncode(QStringView(text).sliced(i, 1))) {
                return std::nullopt;
            }
            bytes += Windows1252::encode(QStringView(text).sliced(i, 1));
            continue;
        }
        if (i + 2 >= text.size() || hexDigit(text[i + 1]) < 0 || hexDigit(text[i + 2]) < 0) {
            return std::nullopt;
        }
        bytes += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
        i += 2;
    }
    return bytes;
}

bool changesPath(QChar c) {
    static const QString special = QStringLiteral("/\\?#{}");
    return special.contains(c) || c.isSpace() || c.category() == QChar::Other_Control;
}

void checkPathSegment(const QString& input) {
    const QString segment = service::RequestEncoding::pathSegment(input);
    if (std::any_of(segment.begin(), segment.end(), changesPath)) {
        fail("the segment holds a character that changes the path", input, segment);
    }
    if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
        fail("the segment is a dot segment", input, segment);
    }
    if (percentDecoded(segment) != expectedBytes(input)) {
        fail("decoding the segment does not give the input's bytes", input, segment);
    }
}

void checkParameterValue(const QString& input) {
    const QString encoded = Http::urlEncode(input);
    const auto outsideAlphabet = [](QChar c) {
        return c != u'%' && !(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') &&
               !(c >= u'a' && c <= u'z');
    };
    if (std::any_of(encoded.begin(), encoded.end(), outsideAlphabet)) {
        fail("the value holds more than letters, digits and escapes", input, encoded);
    }
    if (percentDecoded(encoded) != expectedBytes(input)) {
        fail("decoding the value does not give the input's bytes", input, encoded);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString input(qsizetype(size / 2), Qt::Uninitialized);
    if (!input.isEmpty()) {
        std::memcpy(input.data(), data, size_t(input.size()) * sizeof(QChar));
    }
    checkPathSegment(input);
    checkParameterValue(input);
    return 0;
}
