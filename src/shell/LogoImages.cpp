/*
 * Paints the logos and the window icon in code, with no image files. Each logo function supplies a
 * wordmark and a way to draw its emblem; drawLogo() prepares the picture, has the emblem painted
 * into the square from emblemBox() and then adds the text. Positions are fractions of the picture
 * or of the emblem's box, so a logo keeps its layout at other sizes.
 */
#include "shell/LogoImages.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {

// The title is written in colour, the subtitle in accent.
struct Wordmark {
    QString title;
    QString subtitle;
    QColor colour;
    QColor accent;
};

// Title and subtitle right of an emblem that takes the left third of the picture.
void drawWordmark(QPainter& painter, QSize size, const Wordmark& mark) {
    // In a 200 x 100 picture the title is centred in x 72 to 196, y 18 to 82, and the subtitle
    // starts at y 76.
    const QRectF textArea(size.width() * 0.36, size.height() * 0.18, size.width() * 0.62,
                          size.height() * 0.64);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    // A font's pixel size must be above zero, so tiny pictures get a minimum; a height of 100
    // gives 20 here and 9 for the subtitle.
    title.setPixelSize(qMax(8, size.height() / 5));
    painter.setFont(title);
    painter.setPen(mark.colour);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, mark.title);

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(qMax(6, size.height() / 11));
    painter.setFont(subtitle);
    painter.setPen(mark.accent);
    painter.drawText(
        QRectF(textArea.left(), size.height() * 0.76, textArea.width(), size.height() * 0.18),
        Qt::AlignLeft | Qt::AlignTop, mark.subtitle);
}

QRectF emblemBox(QSize size) {
    // The smaller limit wins: 200 x 100 gives min(60, 80) = 60, placed at x 6, y 20. The square
    // ends at 33% of the width at most, clear of the text at 36%.
    const qreal side = qMin(size.width() * 0.3, size.height() * 0.8);
    return {size.width() * 0.03, (size.height() - side) / 2, side, side};
}

void drawServiceEmblem(QPainter& painter, const QRectF& box) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 122, 94));
    painter.drawRoundedRect(box, box.width() * 0.18, box.width() * 0.18);
    // A "V" cut out of the tile, with a small coin above it.
    QPainterPath vee;
    vee.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.3);
    vee.lineTo(box.center().x(), box.top() + box.height() * 0.82);
    vee.lineTo(box.right() - box.width() * 0.2, box.top() + box.height() * 0.3);
    painter.setPen(QPen(Qt::white, box.width() * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the path would also be filled, since Qt closes an open path for filling.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(vee);
    // The wide white pen would otherwise outline the coin.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 196, 0));
    painter.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.2),
                        box.width() * 0.08, box.width() * 0.08);
}

// A white picture with the emblem drawn into the box on its left and the wordmark beside it.
template <typename DrawEmblem>
QPixmap drawLogo(QSize size, const Wordmark& mark, DrawEmblem drawEmblem) {
    QPixmap pixmap(size);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawEmblem(painter, emblemBox(size));
    drawWordmark(painter, size, mark);
    return pixmap;
}

}  // namespace

QPixmap serviceLogo(QSize size) {
    const Wordmark mark{QStringLiteral("Vendaria"), QStringLiteral("Gutscheinsystem"),
                        QColor(0, 90, 70), QColor(110, 110, 110)};
    return drawLogo(size, mark, &drawServiceEmblem);
}

QIcon serviceIcon() {
    QPixmap pixmap(64, 64);
    // Keeps the margin and the tile's rounded corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawServiceEmblem(painter, QRectF(2, 2, 60, 60));
    // Painting has to be finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

QPixmap firstClientLogo(QSize size) {
    const Wordmark mark{QStringLiteral("Brakfeld Aktiv"), QStringLiteral("Der Stadtgutschein"),
                        QColor(0, 84, 159), QColor(230, 110, 20)};
    return drawLogo(size, mark, [](QPainter& painter, const QRectF& box) {
        // Three rising bars: an active town centre.
        const QColor colours[] = {QColor(0, 84, 159), QColor(230, 110, 20), QColor(0, 84, 159)};
        // Bars start 1.4 bar widths apart, so the third ends at 95% of the box. In a box of 60
        // they are 15 wide and 27, 42 and 57 high.
        const qreal barWidth = box.width() / 4;
        for (int i = 0; i < 3; ++i) {
            const qreal height = box.height() * (0.45 + 0.25 * i);
            painter.fillRect(
                QRectF(box.left() + i * barWidth * 1.4, box.bottom() - height, barWidth, height),
                colours[i]);
        }
    });
}

QPixmap secondClientLogo(QSize size) {
    const Wordmark mark{QStringLiteral("waLDERSCHATZ"), QStringLiteral("Gutschein der Region"),
                        QColor(30, 100, 40), QColor(160, 120, 20)};
    return drawLogo(size, mark, [](QPainter& painter, const QRectF& box) {
        // A fir tree on a gold coin.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(212, 170, 40));
        painter.drawEllipse(box);
        QPolygonF tree;
        // Tip first, then the two lower corners; the trunk starts at the same 74% height, so no
        // gap shows between them.
        tree << QPointF(box.center().x(), box.top() + box.height() * 0.12)
             << QPointF(box.right() - box.width() * 0.22, box.top() + box.height() * 0.74)
             << QPointF(box.left() + box.width() * 0.22, box.top() + box.height() * 0.74);
        painter.setBrush(QColor(30, 100, 40));
        painter.drawPolygon(tree);
        painter.fillRect(
            QRectF(box.center().x() - box.width() * 0.05, box.top() + box.height() * 0.74,
                   box.width() * 0.1, box.height() * 0.14),
            QColor(90, 60, 30));
    });
}

}  // namespace shell
