/*
 * Derives Click and DblClick from raw mouse events; m_pressed carries a left press over to its
 * release.
 */
#include "ui/roLabel.h"

#include <QMouseEvent>

namespace ui {

roLabel::roLabel(const QString& objectName, const QString& caption, QWidget* parent)
    : DesignControl<QLabel>(caption, parent) {
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    // A caption with markup characters is shown literally.
    setTextFormat(Qt::PlainText);
}

void roLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void roLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Reset before emitting, so a slot that runs further events finds no stale press.
    m_pressed = false;
    event->accept();
    if (click) {
        emit Click();
    }
}

void roLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The release that ends a double click then finds no press, so the sequence is Click, DblClick
    // without a second Click.
    m_pressed = false;
    event->accept();
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

}  // namespace ui
