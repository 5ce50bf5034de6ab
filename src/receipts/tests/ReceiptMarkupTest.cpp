// The walk over the marked-up text: one piece per sign or character, in order.

#include "receipts/ReceiptMarkup.h"

#include <gtest/gtest.h>

#include <QList>
#include <string>

namespace {

using receipts::ReceiptMarkup;

QList<QByteArray> piecesOf(const QString& text) {
    QList<QByteArray> pieces;
    ReceiptMarkup::send(text, [&pieces](const QByteArray& piece) {
        pieces.append(piece);
        return true;
    });
    return pieces;
}

TEST(ReceiptMarkupTest, EachSignAndCharacterIsOnePieceAfterTheReset) {
    const QList<QByteArray> expected = {QByteArray("\x1b\x21\x00", 3), "\x1b\x45\x31", "\xc4",
                                        "\x0a\x1b\x61\x30", "\x1d\x21\x11"};
    EXPECT_EQ(piecesOf(QStringLiteral("**Ä\n===")), expected);
}

TEST(ReceiptMarkupTest, ASinkThatFailsStopsTheWalk) {
    int calls = 0;
    const bool done = ReceiptMarkup::send(QStringLiteral("abcdef"),
                                          [&calls](const QByteArray&) { return ++calls < 3; });
    EXPECT_FALSE(done);
    EXPECT_EQ(calls, 3);
}

TEST(ReceiptMarkupTest, BytesAreThePiecesInOne) {
    const QString text = QStringLiteral("..**Summe**\n__x__ ##y## ==z== ...1,00 €");
    EXPECT_EQ(ReceiptMarkup::bytes(text), piecesOf(text).join());
}

// What one receipt sends after its reset, where the printer keeps a mode or a character is
// outside the code page.
struct EndCase {
    friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

    const char* name;
    std::u16string text;
    QList<QByteArray> pieces;
};

class ReceiptMarkupEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ReceiptMarkupEndTest, SendsThePiecesAfterTheReset) {
    QList<QByteArray> expected = {QByteArray("\x1b\x21\x00", 3)};
    expected += GetParam().pieces;
    EXPECT_EQ(piecesOf(QString::fromStdU16String(GetParam().text)), expected);
}

// The reset of the next receipt does not switch white on black off, so the receipt itself
// does; bold, underline and size are left to the reset. A surrogate pair is one character.
INSTANTIATE_TEST_SUITE_P(
    Receipts, ReceiptMarkupEndTest,
    ::testing::Values(
        EndCase{"ReverseLeftOnIsSwitchedOff", u"##R", {"\x1d\x42\x31", "R", "\x1d\x42\x30"}},
        EndCase{"ReversePairAloneIsSwitchedOff", u"##", {"\x1d\x42\x31", "\x1d\x42\x30"}},
        EndCase{"ReverseClosedByTheTextIsNotClosedAgain",
                u"##R##",
                {"\x1d\x42\x31", "R", "\x1d\x42\x30"}},
        EndCase{"BoldUnderlineAndSizeAreLeftToTheReset",
                u"**__==x",
                {"\x1b\x45\x31", "\x1b\x2d\x32", QByteArray("\x1d\x21\x10", 3), "x"}},
        EndCase{"SurrogatePairIsOneQuestionMark", u"a\U0001F600b", {"a", "?", "b"}},
        EndCase{"LoneHighSurrogate", u"a\xD83D", {"a", "?"}},
        EndCase{"LoneLowSurrogate",
                u"\xDE00"
                u"b",
                {"?", "b"}},
        EndCase{"LowBeforeHighIsTwoCharacters", u"\xDE00\xD83D", {"?", "?"}},
        // Only the signs make commands: the text's own control characters are dropped, tab
        // and carriage return are sent as they are.
        EndCase{"DrawerKickIsDropped",
                std::u16string(u"a\x1bp\x00\x19\xfa"
                               u"b",
                               7),
                {"a", "p", "\xfa", "b"}},
        EndCase{"CutAndResetAreDropped", u"\x1dV\x01x\x1b@", {"V", "x", "@"}},
        EndCase{"EveryC0ButTabCrLfAndDelAreDropped",
                u"\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13"
                u"\x14\x15\x16\x17\x18\x1a\x1c\x1e\x1f\x7f",
                {}},
        EndCase{
            "TabAndCarriageReturnStay", u"a\tb\r\n", {"a", "\t", "b", "\r", "\x0a\x1b\x61\x30"}},
        EndCase{"ASignSplitByAControlIsOneSign", u"*\x1b*x", {"\x1b\x45\x31", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiptMarkupTest, ASinkThatRefusesTheClosingFailsTheWalk) {
    QList<QByteArray> pieces;
    const bool done = ReceiptMarkup::send(QStringLiteral("##R"), [&pieces](const QByteArray& p) {
        pieces.append(p);
        return pieces.size() < 4;
    });
    EXPECT_FALSE(done);
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces.back(), "\x1d\x42\x30");
}

}  // namespace
