/*
 * Builds a white panel of fixed size and the controls on it, turning design twips into pixels on
 * the way. Each add helper creates its control as a child of the panel, so Qt deletes it with the
 * panel and callers must not.
 */
#include "ui/Panel.h"

#include <QLineEdit>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/Twips.h"

namespace ui {

Panel::Panel(const QString& objectName, int widthTwips, int heightTwips, QWidget* parent)
    : QFrame(parent), m_widthTwips(widthTwips), m_heightTwips(heightTwips) {
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    // Without this a child widget does not paint its own background, and the white set below would
    // not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(twips::size(widthTwips, heightTwips));
    // Hidden explicitly, so showing the parent window does not bring the panel up; it needs its
    // own show call.
    hide();
}

ClickableLabel* Panel::addLabel(const QString& name, const QString& caption, Box box, bool bold,
                                int pointSize) {
    auto* label = new ClickableLabel(name, caption, this);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    // QFont takes only positive point sizes; 0 keeps the label's own size.
    if (pointSize > 0) {
        font.setPointSize(pointSize);
    }
    label->setFont(font);
    place(label, box);
    return label;
}

Button* Panel::addButton(const QString& name, const QString& caption, Box box) {
    auto* button = new Button(name, caption, this);
    place(button, box);
    return button;
}

QLineEdit* Panel::addTextBox(const QString& name, Box box) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    place(edit, box);
    return edit;
}

void Panel::place(QWidget* control, Box box) {
    // Each value is rounded on its own: left 22 and width 22 twips give 1 and 1 pixel, so the
    // right edge falls at 2, although 44 twips alone would round to 3.
    control->setGeometry(twips::rect(box.left, box.top, box.width, box.height));
}

}  // namespace ui
