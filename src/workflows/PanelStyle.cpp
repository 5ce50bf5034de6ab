#include "workflows/PanelStyle.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "ui/roLabel.h"

namespace workflows {

void setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, colour);
    }
    box->setPalette(palette);
}

void maskWithHash(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
}

void styleCodeBox(QLineEdit* box) {
    box->setAlignment(Qt::AlignCenter);
    QFont font = box->font();
    font.setPointSize(14);
    box->setFont(font);
}

void styleTestMarker(ui::roLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
}

QIcon keypadIcon() {
    QPixmap pixmap(30, 38);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(220, 220, 220));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawRect(column * 10 + 1, row * 9 + 2, 8, 7);
        }
    }
    return QIcon(pixmap);
}

}  // namespace workflows
