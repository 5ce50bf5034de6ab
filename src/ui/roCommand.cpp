/*
 * Adds Enter handling and a double click signal to a push button; keys that clickOnEnter does not
 * take go on to QPushButton.
 */
#include "ui/roCommand.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/EnterKey.h"

namespace ui {

roCommand::roCommand(const QString& objectName, const QString& caption, QWidget* parent)
    : DesignControl<QPushButton>(caption, parent) {
    setObjectName(objectName);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &roCommand::Click);
}

void roCommand::keyPressEvent(QKeyEvent* event) {
    if (clickOnEnter(*event, *this)) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void roCommand::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class treats the second press as an ordinary one, so its release clicks again: a
    // double click gives Click, DblClick, Click.
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

}  // namespace ui
