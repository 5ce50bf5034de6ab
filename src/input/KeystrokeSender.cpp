#include "input/KeystrokeSender.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace input {

KeystrokeSender::KeystrokeSender(QObject* parent) : QObject(parent) {}

void KeystrokeSender::sendKeyString(const QString& keys) {
    for (const KeyStroke& stroke : keyStrokesOf(keys)) {
        QMetaObject::invokeMethod(
            this, [this, stroke] { deliver(stroke); }, Qt::QueuedConnection);
    }
}

void KeystrokeSender::deliver(const KeyStroke& stroke) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        return;
    }
    // Sent through the application, so event filters (the window's look at every key before its
    // control) and shortcut overrides see it as they see a typed key, and an ignored key goes on to
    // the parents.
    QKeyEvent event(stroke.press ? QEvent::KeyPress : QEvent::KeyRelease, stroke.key,
                    stroke.modifiers, stroke.text);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace input
