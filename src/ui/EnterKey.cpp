#include "ui/EnterKey.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ui {

bool isEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool isPlainEnterKey(const QKeyEvent& key) {
    return isEnterKey(key) && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isHeldEnterRepeat(const QKeyEvent& key) {
    return key.type() == QEvent::KeyPress && key.isAutoRepeat() && isEnterKey(key);
}

bool clickOnEnter(const QKeyEvent& key, QAbstractButton& button) {
    if (key.type() != QEvent::KeyPress || !isPlainEnterKey(key)) {
        return false;
    }
    if (!isHeldEnterRepeat(key)) {
        button.click();
    }
    return true;
}

}  // namespace ui
