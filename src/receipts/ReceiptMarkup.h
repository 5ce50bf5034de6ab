#pragma once

#include <QByteArray>
#include <QStringView>
#include <functional>

namespace receipts {

// The marked-up receipt text of the service as commands of a thermal receipt printer:
// "\n" also restores left alignment; "..." aligns right and ".." centres the rest of the
// line; "**" bold, "__" underline and "##" white on black toggle; "==" toggles double width
// and "===" double width and height. Every other character is one Windows-1252 byte ("?" when
// the code page lacks it, also for a surrogate pair). Every character is looked at, up to the
// last. Only these signs make printer commands: the text's own control characters (C0 except
// tab, carriage return and line feed, and DEL) are dropped before it is walked, so that a
// receipt cannot open the drawer, cut the paper or reset the printer.
class ReceiptMarkup {
public:
    // Receives one piece of bytes; false stops the walk.
    using Sink = std::function<bool(const QByteArray& piece)>;

    // Resets the printer (ESC "!" 0), then sends one piece per sign or character, in order, and
    // last switches white on black off when the text left it on, as the next reset does not.
    // False when the sink stopped the walk.
    static bool send(QStringView text, const Sink& sink);
    // Everything send would send, in one.
    static QByteArray bytes(QStringView text);
    // The text without the control characters that are dropped.
    static QString printableText(QStringView text);

private:
    enum class Size { Normal, DoubleWidth, DoubleWidthAndHeight };

    QByteArray nextPiece(QStringView text, qsizetype& position);
    static bool isRun(QStringView text, qsizetype position, int length);
    QByteArray switchSize(Size size);
    QByteArray closingPiece() const;

    // Print modes of one receipt, all off at its start: bold, underline, white on black.
    bool m_modes[3] = {false, false, false};
    Size m_size = Size::Normal;
};

}  // namespace receipts
