// The walk over the marked-up text: one piece per sign or character, in order.

#include "workflows/receipts/ReceiptMarkup.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using workflows::ReceiptMarkup;

QList<QByteArray> piecesOf(const QString& text) {
    QList<QByteArray> pieces;
    ReceiptMarkup::Send(text, [&pieces](const QByteArray& piece) {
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
    const bool done = ReceiptMarkup::Send(QStringLiteral("abcdef"),
                                          [&calls](const QByteArray&) { return ++calls < 3; });
    EXPECT_FALSE(done);
    EXPECT_EQ(calls, 3);
}

TEST(ReceiptMarkupTest, BytesAreThePiecesInOne) {
    const QString text = QStringLiteral("..**Summe**\n__x__ ##y## ==z== ...1,00 €");
    EXPECT_EQ(ReceiptMarkup::Bytes(text), piecesOf(text).join());
}

}  // namespace
