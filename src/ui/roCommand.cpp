#include "ui/roCommand.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

roCommand::roCommand(const QString& objectName, const QString& caption, QWidget* parent)
    : DesignControl<QPushButton>(caption, parent) {
    setObjectName(objectName);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &roCommand::Click);
}

void roCommand::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void roCommand::mouseDoubleClickEvent(QMouseEvent* event) {
    QPushButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

}  // namespace ui
