#include "input/KeypadIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace input {

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 4;

// The key at column, row of a grid that fills size, with a gap between keys; integer edges,
// so every key lies on whole pixels.
QRect keyRect(QSize size, int column, int row, int gap) {
    const int left = column * (size.width() + gap) / kColumns;
    const int right = (column + 1) * (size.width() + gap) / kColumns - gap;
    const int top = row * (size.height() + gap) / kRows;
    const int bottom = (row + 1) * (size.height() + gap) / kRows - gap;
    return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

void drawKeypad(QPainter& painter, QSize size, QIcon::Mode mode) {
    const KeypadIconColours colours = keypadIconColours(mode);
    const int side = qMin(size.width(), size.height());
    const int gap = qMax(1, side / 12);
    const int outline = qMax(1, side / 24);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect key = keyRect(size, column, row, gap);
            const bool clearKey = row == kRows - 1 && column == kColumns - 1;
            painter.fillRect(key, colours.outline);
            painter.fillRect(key.adjusted(outline, outline, -outline, -outline),
                             clearKey ? colours.clearKey : colours.face);
        }
    }
}

QPixmap renderKeypad(QSize pixels, QIcon::Mode mode) {
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    if (!pixels.isEmpty()) {
        QPainter painter(&pixmap);
        drawKeypad(painter, pixels, mode);
    }
    return pixmap;
}

class KeypadIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap pixmap = renderKeypad(rect.size() * ratio, mode);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return renderKeypad(size, mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap pixmap = renderKeypad(size, mode);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine* clone() const override { return new KeypadIconEngine; }
    QString key() const override { return QStringLiteral("KeypadIconEngine"); }
};

}  // namespace

KeypadIconColours keypadIconColours(QIcon::Mode mode) {
    if (mode == QIcon::Disabled) {
        return {QColor(240, 240, 240), QColor(170, 170, 170), QColor(200, 200, 200)};
    }
    return {QColor(228, 228, 228), QColor(60, 60, 60), QColor(0, 122, 94)};
}

QIcon keypadIcon() {
    return QIcon(new KeypadIconEngine);
}

}  // namespace input
