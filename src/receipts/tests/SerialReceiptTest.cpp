// The serial road on a real pseudo-terminal pair that the installation config maps to COM7:
// the bytes read at the other end, byte for byte, and the line settings read back.

#include <gtest/gtest.h>

#include "receipts/tests/ReceiptFixture.h"
#include "support/linux/PseudoTerminal.h"

namespace {

using receipttest::ReceiptRig;
using testsupport::PseudoTerminal;

// The reset that starts every receipt, then the pieces.
QByteArray bytes(std::initializer_list<QByteArray> pieces) {
    // The length is given because the third byte is zero: built from the bare literal, the array
    // would end after two bytes. With no pieces the result is this three-byte reset alone, as the
    // "Empty" case expects.
    QByteArray all("\x1b!\x00", 3);
    for (const QByteArray& piece : pieces) {
        all += piece;
    }
    return all;
}

// The commands, byte by byte.
const QByteArray kLineFeed = "\x0a\x1b\x61\x30";
// The alignment commands end in the digit character, 0x32 for "2", not in the number 2. There is
// none for left, because kLineFeed already carries it.
const QByteArray kRight = "\x1b\x61\x32";
const QByteArray kCentre = "\x1b\x61\x31";
const QByteArray kBoldOn = "\x1b\x45\x31";
const QByteArray kBoldOff = "\x1b\x45\x30";
const QByteArray kUnderlineOn = "\x1b\x2d\x32";
const QByteArray kUnderlineOff = "\x1b\x2d\x30";
const QByteArray kReverseOn = "\x1d\x42\x31";
const QByteArray kReverseOff = "\x1d\x42\x30";
const QByteArray kWide = QByteArray("\x1d!\x10", 3);
const QByteArray kTall = QByteArray("\x1d!\x11", 3);
// Ends in a zero byte, so it needs the explicit length; without it only two bytes would be
// compared.
const QByteArray kNormal = QByteArray("\x1d!\x00", 3);

// One row of the table. PrintTo lets a failing test show the row's name instead of a dump of its
// bytes.
struct SerialCase {
    friend void PrintTo(const SerialCase& c, std::ostream* out) { *out << c.name; }

    const char* name;
    // Read up to its first zero character, so a text that contains U+0000 cannot be a row here.
    const char16_t* text;
    QByteArray expected;
};

class SerialReceiptTableTest : public ::testing::TestWithParam<SerialCase> {
protected:
    ReceiptRig rig;
    PseudoTerminal line{PseudoTerminal::Master::Read};
};

TEST_P(SerialReceiptTableTest, SendsTheBytesOfTheTable) {
    ASSERT_TRUE(line.isOpen());
    rig.useSerialPrinter(line.slavePath());
    // The printer reports through its return value: an empty text means that the receipt was sent,
    // anything else is the reason it was not.
    const QString failure = rig.sendToSerialPrinter(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(failure, QString());
    // Both sides are compared as spaced hex, so that a mismatch in control bytes can be read in
    // the test output.
    EXPECT_EQ(line.receiveAtLeast(GetParam().expected.size()).toHex(' '),
              GetParam().expected.toHex(' '));
}

// A run of three signs is taken before a pair: "...." is right alignment and one plain point.
// Bold, underline and reverse toggle, so "x**" at the end still switches bold on. Size depends on
// the mode before: in "==a===b===c" the pair gives wide, the first triple tall and the second
// normal, while a pair after tall gives wide, not normal. The split literal after \xdf is needed
// because the following "e" would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Receipts, SerialReceiptTableTest,
    ::testing::Values(
        SerialCase{"Empty", u"", bytes({})}, SerialCase{"PlainLetters", u"AB", bytes({"AB"})},
        SerialCase{"FinalLineFeedIsSent", u"AB\n", bytes({"AB", kLineFeed})},
        SerialCase{"EachSignAlone", u"a.b*c_d#e=f", bytes({"a.b*c_d#e=f"})},
        SerialCase{"BoldPair", u"**Summe** 5,00\nx",
                   bytes({kBoldOn, "Summe", kBoldOff, " 5,00", kLineFeed, "x"})},
        SerialCase{"UnderlinePair", u"__U__", bytes({kUnderlineOn, "U", kUnderlineOff})},
        SerialCase{"ReversePair", u"##R##", bytes({kReverseOn, "R", kReverseOff})},
        SerialCase{"ReverseLeftOnIsSwitchedOffAtTheEnd", u"##R",
                   bytes({kReverseOn, "R", kReverseOff})},
        SerialCase{"CentrePair", u"..Mitte", bytes({kCentre, "Mitte"})},
        SerialCase{"RightTriple", u"...Rechts", bytes({kRight, "Rechts"})},
        SerialCase{"FourPointsAreRightAndAPoint", u"....", bytes({kRight, "."})},
        SerialCase{"SizesFromPairsAndTriples", u"==a===b===c",
                   bytes({kWide, "a", kTall, "b", kNormal, "c"})},
        SerialCase{"TwoWidePairsToggle", u"==a==b", bytes({kWide, "a", kNormal, "b"})},
        SerialCase{"WidePairEndsDoubleHeight", u"===a==b", bytes({kTall, "a", kWide, "b"})},
        SerialCase{"TogglesRunAcrossLines", u"**A\n__B\n##C\n==D\nE**__##==",
                   bytes({kBoldOn, "A", kLineFeed, kUnderlineOn, "B", kLineFeed, kReverseOn, "C",
                          kLineFeed, kWide, "D", kLineFeed, "E", kBoldOff, kUnderlineOff,
                          kReverseOff, kNormal})},
        SerialCase{"LineFeedResetsAlignment", u"...R\n..C\nL",
                   bytes({kRight, "R", kLineFeed, kCentre, "C", kLineFeed, "L"})},
        SerialCase{"PointFollowedByALetter", u".a", bytes({".a"})},
        SerialCase{"PointSecondToLast", u"ab.c", bytes({"ab.c"})},
        SerialCase{"UmlautsEuroAndCarriageReturn", u"Grüße ÄÖÜäöß 5 €\r\n",
                   bytes({"Gr\xfc\xdf"
                          "e \xc4\xd6\xdc\xe4\xf6\xdf 5 \x80\r",
                          kLineFeed})},
        SerialCase{"OutsideTheCodePage", u"a→b", bytes({"a?b"})},
        SerialCase{"SignAsLastCharacter", u"x*", bytes({"x*"})},
        SerialCase{"PairEndingTheText", u"x**", bytes({"x", kBoldOn})},
        SerialCase{"TripleEndingTheText", u"x...", bytes({"x", kRight})},
        SerialCase{"PointPairEndingTheText", u"x..", bytes({"x", kCentre})},
        SerialCase{"LineFeedAlone", u"\n", bytes({kLineFeed})}),
    [](const auto& info) { return std::string(info.param.name); });

// No port is mapped here, so each test picks its own printer setting, including those that have no
// device behind them.
class SerialReceiptTest : public ::testing::Test {
protected:
    ReceiptRig rig;
    PseudoTerminal line{PseudoTerminal::Master::Read};
};

TEST_F(SerialReceiptTest, ALongReceiptIsSentWhole) {
    rig.useSerialPrinter(line.slavePath());
    QString text(40000, u'x');
    text += QStringLiteral("**\n");
    EXPECT_EQ(rig.sendToSerialPrinter(text), QString());
    // The reset makes 3 bytes, the letters 40000, bold 3 and the line feed 4, together 40010.
    const QByteArray expected = bytes({QByteArray(40000, 'x'), kBoldOn, kLineFeed});
    const QByteArray got = line.receiveAtLeast(expected.size());
    EXPECT_EQ(got.size(), expected.size());
    // Compared as a plain truth value, so that a mismatch does not print two arrays of 40010
    // bytes; the size check above gives the first hint.
    EXPECT_TRUE(got == expected);
}

// Draining a long text would hold the till: beyond 64 KiB nothing is sent, not even the
// reset, and the reason is given.
TEST_F(SerialReceiptTest, AReceiptOver64KiBIsRefusedBeforeAnythingIsSent) {
    rig.useSerialPrinter(line.slavePath());
    bool opened = false;
    // The hook runs at the start of close(), so a flag that is still false shows that the port was
    // never closed, and so not opened and closed again either.
    rig.serialPort.beforeClose = [&] { opened = true; };
    EXPECT_EQ(rig.sendToSerialPrinter(QString(64 * 1024 + 1, u'x')),
              QStringLiteral("Der Beleg ist mit 65537 Zeichen zu lang für den Belegdrucker "
                             "(höchstens 65536)."));
    EXPECT_FALSE(opened);
    // Asking for a single byte is enough, since even a lone reset would show up here.
    EXPECT_EQ(line.receiveAtLeast(1, 300), QByteArray());

    // The limit itself is still allowed. It counts the characters of the text and not the reset,
    // so 65536 letters arrive as 65539 bytes.
    EXPECT_EQ(rig.sendToSerialPrinter(QString(64 * 1024, u'x')), QString());
    EXPECT_EQ(line.receiveAtLeast(3 + 64 * 1024).size(), 3 + 64 * 1024);
}

TEST_F(SerialReceiptTest, ThePortRunsAt19200With8N1) {
    rig.useSerialPrinter(line.slavePath());
    // The line is first set to 2400 baud, 7 data bits, parity and two stop bits, so that the
    // checks below cannot pass on settings the device happened to have already.
    termios other = line.lineSettings();
    cfsetspeed(&other, B2400);
    // The size is a field of several bits and must be cleared first: CS7 merged into a present CS8
    // would leave CS8.
    other.c_cflag = (other.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB | CSTOPB;
    ASSERT_EQ(tcsetattr(line.slave(), TCSANOW, &other), 0);

    // Starts as zeros, so the speed checks fail if the hook never runs.
    termios settings{};
    // Read while the port is still open, because after the close the device shows its earlier
    // settings again.
    rig.serialPort.beforeClose = [&] { settings = line.lineSettings(); };
    EXPECT_EQ(rig.sendToSerialPrinter(QStringLiteral("A")), QString());

    EXPECT_EQ(cfgetospeed(&settings), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&settings), speed_t(B19200));
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    // No parity, one stop bit and no hardware flow control.
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
}

TEST_F(SerialReceiptTest, AnUnmappedPortUsesTheSystemsSerialDevice) {
    rig.setPrinter(QStringLiteral("A2 Micro an COM12"));
    // No such device here: COM12 is /dev/ttyS11 by default.
    const QString failure = rig.sendToSerialPrinter(QStringLiteral("A"));
    // Only the start is compared, since the text after the colon is the reason for the failed
    // open.
    EXPECT_TRUE(failure.startsWith(
        QStringLiteral("Die serielle Schnittstelle /dev/ttyS11 kann nicht geöffnet werden: ")))
        << failure.toStdString();
}

// A setting that ends in "COM" without digits yields port 0, which is refused with a message of
// its own.
TEST_F(SerialReceiptTest, NoPortNumberIsNoPort) {
    rig.setPrinter(QStringLiteral("A2 Micro an COM"));
    EXPECT_EQ(rig.sendToSerialPrinter(QStringLiteral("A")),
              QStringLiteral("Die serielle Schnittstelle COM0 gibt es nicht."));
}

}  // namespace
