#include "ui/Button.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/EnterKey.h"

namespace ui {

Button::Button(const QString& objectName, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setObjectName(objectName);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &Button::activated);
}

void Button::keyPressEvent(QKeyEvent* event) {
    if (clickOnEnter(*event, *this)) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void Button::mouseDoubleClickEvent(QMouseEvent* event) {
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
}

}  // namespace ui
