// Fuzz target of the serial receipt encoder. The input is UTF-16 (little-endian), so that any
// character, a surrogate pair or a lone surrogate, can be given. The text's control characters
// (C0 but tab, carriage return and line feed, and DEL) never reach the printer: the walk
// follows the text without them. Each piece the encoder sends is walked against the printer's
// command table and the text: it is either a command of the table, which takes its sign from
// the text (only the reset before the text and a closing command after it take none), or the
// Windows-1252 byte of the text's next character ("?" for one outside the code page, a
// surrogate pair being one character); the walk ends at the text's end. The work is counted as it
// is done: more pieces or bytes than a fixed factor of the text's length plus a constant fail at
// once, so a walk that is not linear or does not end is caught without a clock. The print modes are
// followed through the commands as an ESC/POS printer keeps them; after the start of the next
// receipt they are all off again.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "receipts/ReceiptMarkup.h"
#include "transport/Windows1252.h"

using receipts::ReceiptMarkup;

namespace {

// The print modes that receipt markup switches.
struct PrintModes {
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    int width = 1;
    int height = 1;

    bool operator==(const PrintModes&) const = default;
};

struct Command {
    QByteArray bytes;
    char16_t sign;  // the sign of the text that asks for the command; 0 for none
    int shortest;   // how often the sign stands in a row
    int longest;
    void (*effect)(PrintModes&);
};

void keepModes(PrintModes&) {}

// The commands receipt markup may send. ESC "!" 0 selects the plain print mode: bold,
// underline and both double sizes off; white on black (GS "B") is a setting of its own that
// it leaves as it is.
const std::array<Command, 13> kCommands = {{
    {QByteArray("\x1b\x21\x00", 3), 0, 0, 0,
     [](PrintModes& m) {
         m.bold = m.underline = false;
         m.width = m.height = 1;
     }},
    {"\x0a\x1b\x61\x30", u'\n', 1, 1, keepModes},
    {"\x1b\x61\x31", u'.', 2, 2, keepModes},
    {"\x1b\x61\x32", u'.', 3, 3, keepModes},
    {"\x1b\x45\x31", u'*', 2, 2, [](PrintModes& m) { m.bold = true; }},
    {"\x1b\x45\x30", u'*', 2, 2, [](PrintModes& m) { m.bold = false; }},
    {"\x1b\x2d\x32", u'_', 2, 2, [](PrintModes& m) { m.underline = true; }},
    {"\x1b\x2d\x30", u'_', 2, 2, [](PrintModes& m) { m.underline = false; }},
    {"\x1d\x42\x31", u'#', 2, 2, [](PrintModes& m) { m.reverse = true; }},
    {"\x1d\x42\x30", u'#', 2, 2, [](PrintModes& m) { m.reverse = false; }},
    {QByteArray("\x1d\x21\x00", 3), u'=', 2, 3, [](PrintModes& m) { m.width = m.height = 1; }},
    {"\x1d\x21\x10", u'=', 2, 2,
     [](PrintModes& m) {
         m.width = 2;
         m.height = 1;
     }},
    {"\x1d\x21\x11", u'=', 3, 3, [](PrintModes& m) { m.width = m.height = 2; }},
}};

// Bounds of the work for a text: one piece per character at most, besides a few pieces
// without a sign (the reset, a closing command for each mode the reset leaves on), and no
// piece longer than the longest command (line feed with left alignment).
constexpr qsizetype kSignlessPieces = 4;
constexpr qsizetype kLongestPiece = 4;

// The Windows-1252 byte of each 16-bit character, "?" for those outside the code page.
std::array<char, 0x10000> makeByteTable() {
    std::array<char, 0x10000> table;
    table.fill('?');
    for (int byte = 0; byte < 256; ++byte) {
        const char b = char(byte);
        table[Windows1252::decode(QByteArrayView(&b, 1)).front().unicode()] = b;
    }
    return table;
}

const std::array<char, 0x10000> kByteOf = makeByteTable();

// Follows what the encoder sends for one text, piece by piece.
class ReceiptWalk {
public:
    ReceiptWalk(QString text, PrintModes modes) : m_text(std::move(text)), m_modes(modes) {}

    void take(const QByteArray& piece) {
        m_sent += piece;
        ++m_pieces;
        if (m_pieces > m_text.size() + kSignlessPieces ||
            m_sent.size() > kLongestPiece * (m_text.size() + kSignlessPieces)) {
            fail("the work grew past its linear bound");
        }
        if (const Command* command = commandOf(piece)) {
            takeSign(*command);
            command->effect(m_modes);
        } else if (!takeCharacter(piece)) {
            fail("a piece is neither a command nor the text's next character");
        }
    }

    void finish() const {
        if (m_position != m_text.size()) {
            fail("the walk ended before the text's end");
        }
    }

    [[noreturn]] void fail(const char* what) const {
        std::fprintf(stderr, "%s\ntext: %s\nsent: %s\n", what, qUtf8Printable(m_text),
                     m_sent.toHex(' ').constData());
        std::abort();
    }

    const QByteArray& sent() const { return m_sent; }
    const PrintModes& modes() const { return m_modes; }

private:
    static const Command* commandOf(const QByteArray& piece) {
        for (const Command& command : kCommands) {
            if (command.bytes == piece) {
                return &command;
            }
        }
        return nullptr;
    }

    qsizetype runAtPosition(char16_t sign, int limit) const {
        qsizetype run = 0;
        while (run < limit && m_position + run < m_text.size() &&
               m_text[m_position + run] == sign) {
            ++run;
        }
        return run;
    }

    // The longest run of the command's sign that the text holds at the position; a command
    // without it is allowed only before the text and after it.
    void takeSign(const Command& command) {
        const qsizetype run = command.sign ? runAtPosition(command.sign, command.longest) : 0;
        if (command.sign && run >= command.shortest) {
            m_position += run;
        } else if (m_position != 0 && m_position != m_text.size()) {
            fail("a command stands where the text has no sign for it");
        }
    }

    bool takeCharacter(const QByteArray& piece) {
        if (piece.size() != 1 || m_position >= m_text.size()) {
            return false;
        }
        const QChar c = m_text[m_position];
        const bool pair = c.isHighSurrogate() && m_position + 1 < m_text.size() &&
                          m_text[m_position + 1].isLowSurrogate();
        const char expected = pair ? '?' : kByteOf[c.unicode()];
        m_position += pair ? 2 : 1;
        return piece.front() == expected;
    }

    QString m_text;
    PrintModes m_modes;
    qsizetype m_position = 0;
    qsizetype m_pieces = 0;
    QByteArray m_sent;
};

bool isDroppedControl(QChar c) {
    return (c < u' ' && c != u'\t' && c != u'\r' && c != u'\n') || c == u'\x7f';
}

// Sends the text through the encoder and walks what it sends, from the given print modes.
ReceiptWalk sendAndWalk(QStringView text, PrintModes modes) {
    QString printable = text.toString();
    printable.removeIf(isDroppedControl);
    ReceiptWalk walk(std::move(printable), modes);
    const bool done = ReceiptMarkup::send(text, [&walk](const QByteArray& piece) {
        walk.take(piece);
        return true;
    });
    if (!done) {
        walk.fail("the walk stopped though the sink took every piece");
    }
    walk.finish();
    return walk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    if (!text.isEmpty()) {
        std::memcpy(text.data(), data, size_t(text.size()) * sizeof(QChar));
    }
    const ReceiptWalk receipt = sendAndWalk(text, PrintModes{});
    if (ReceiptMarkup::bytes(text) != receipt.sent()) {
        receipt.fail("the bytes in one differ from the pieces");
    }
    const ReceiptWalk nextStart = sendAndWalk(QStringView(), receipt.modes());
    if (!(nextStart.modes() == PrintModes{})) {
        receipt.fail("a print mode outlasts the start of the next receipt");
    }
    return 0;
}
