/*
 * Sets the look of single text boxes and labels by changing the widget passed in, and keeps no
 * state of its own.
 */
#include "panels/PanelStyle.h"

#include <QLineEdit>

#include "ui/ClickableLabel.h"

namespace panels {

void setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    // A palette holds a colour per group, so a box that is disabled or in an inactive window would
    // otherwise keep its old text colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, colour);
    }
    box->setPalette(palette);
}

void maskWithNumberSigns(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // 35 is the character code of "#".
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
}

void styleCodeBox(QLineEdit* box) {
    box->setAlignment(Qt::AlignCenter);
    QFont font = box->font();
    font.setPointSize(14);
    box->setFont(font);
}

void styleTestMarker(ui::ClickableLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
}

}  // namespace panels
