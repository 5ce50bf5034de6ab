#include "receipts/ReceiptMarkup.h"

#include "transport/Windows1252.h"

namespace receipts {

namespace {

// Commands of the ESC/POS set, byte by byte.
const QByteArray kReset("\x1b\x21\x00", 3);             // ESC ! 0: all print modes off
const QByteArray kLineFeedLeft("\x0a\x1b\x61\x30", 4);  // LF, ESC a 0: left alignment
const QByteArray kCentre("\x1b\x61\x31", 3);            // ESC a 1
const QByteArray kRight("\x1b\x61\x32", 3);             // ESC a 2
const QByteArray kSizeCommand("\x1d\x21", 2);           // GS ! n: character size

// The signs that switch a print mode on and off.
struct ToggleSign {
    char16_t sign;
    int mode;
    const char* on;
    const char* off;
};
constexpr ToggleSign kToggles[] = {
    {u'*', 0, "\x1b\x45\x31", "\x1b\x45\x30"},  // ESC E n: bold
    {u'_', 1, "\x1b\x2d\x32", "\x1b\x2d\x30"},  // ESC - n: two-dot underline
    {u'#', 2, "\x1d\x42\x31", "\x1d\x42\x30"},  // GS B n: white on black
};

}  // namespace

QString ReceiptMarkup::printableText(QStringView text) {
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7f;
        if (!control) {
            printable += c;
        }
    }
    return printable;
}

bool ReceiptMarkup::send(QStringView markedUp, const Sink& sink) {
    if (!sink(kReset)) {
        return false;
    }
    const QString text = printableText(markedUp);
    ReceiptMarkup walk;
    qsizetype position = 0;
    while (position < text.size()) {
        if (!sink(walk.nextPiece(text, position))) {
            return false;
        }
    }
    const QByteArray closing = walk.closingPiece();
    return closing.isEmpty() || sink(closing);
}

QByteArray ReceiptMarkup::bytes(QStringView text) {
    QByteArray all;
    send(text, [&all](const QByteArray& piece) {
        all += piece;
        return true;
    });
    return all;
}

// The reset (ESC "!" 0) switches off bold, underline and size, but white on black (GS "B") is a
// setting of its own: a receipt that leaves it on switches it off, or the next receipt would
// print white on black.
QByteArray ReceiptMarkup::closingPiece() const {
    const ToggleSign& reverse = kToggles[2];
    return m_modes[reverse.mode] ? QByteArray(reverse.off) : QByteArray();
}

// Whether the character at position is followed by length - 1 more of itself.
bool ReceiptMarkup::isRun(QStringView text, qsizetype position, int length) {
    if (position + length > text.size()) {
        return false;
    }
    for (int k = 1; k < length; ++k) {
        if (text[position + k] != text[position]) {
            return false;
        }
    }
    return true;
}

QByteArray ReceiptMarkup::switchSize(Size size) {
    m_size = m_size == size ? Size::Normal : size;
    const char n = m_size == Size::DoubleWidthAndHeight ? '\x11'
                   : m_size == Size::DoubleWidth        ? '\x10'
                                                        : '\x00';
    return kSizeCommand + n;
}

// The piece for the sign or character at position; position moves past it.
QByteArray ReceiptMarkup::nextPiece(QStringView text, qsizetype& position) {
    const QChar c = text[position];
    const auto consume = [&position](int length, QByteArray piece) {
        position += length;
        return piece;
    };
    if (c == u'\n') {
        return consume(1, kLineFeedLeft);
    }
    if (c == u'.' && isRun(text, position, 3)) {
        return consume(3, kRight);
    }
    if (c == u'.' && isRun(text, position, 2)) {
        return consume(2, kCentre);
    }
    if (c == u'=' && isRun(text, position, 3)) {
        return consume(3, switchSize(Size::DoubleWidthAndHeight));
    }
    if (c == u'=' && isRun(text, position, 2)) {
        return consume(2, switchSize(Size::DoubleWidth));
    }
    for (const ToggleSign& toggle : kToggles) {
        if (c == toggle.sign && isRun(text, position, 2)) {
            bool& on = m_modes[toggle.mode];
            on = !on;
            return consume(2, QByteArray(on ? toggle.on : toggle.off));
        }
    }
    if (c.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate()) {
        return consume(2, QByteArray("?"));  // one character beyond the code page
    }
    return consume(1, Windows1252::encode(QStringView(&c, 1)));
}

}  // namespace receipts
