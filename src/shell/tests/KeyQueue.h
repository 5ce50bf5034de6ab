#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace shelltest {

// Qt's key code of a printable ASCII character.
inline int keyOf(QChar c) {
    return c.toUpper().unicode();
}

// Keys that have already been typed while the terminal is still busy: queued at once, and
// handed to whatever has the focus when each comes out of the queue, as the window system does.
class KeyQueue : public QObject {
public:
    // Queues a press and a release for each character, then for the suffix key if given.
    void queue(const QString& text, Qt::Key suffix = Qt::Key_unknown) {
        for (QChar c : text) {
            queueKey(keyOf(c), QString(c));
        }
        if (suffix != Qt::Key_unknown) {
            queueKey(suffix, suffix == Qt::Key_Tab ? QStringLiteral("\t") : QStringLiteral("\r"));
        }
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return QObject::event(event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* target = QApplication::focusWidget()) {
            QKeyEvent delivered(key->type(), key->key(), key->modifiers(), key->text());
            delivered.setTimestamp(key->timestamp());
            QApplication::sendEvent(target, &delivered);
        }
        return true;
    }

private:
    void queueKey(int key, const QString& text) {
        for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* event = new QKeyEvent(type, key, Qt::NoModifier, text);
            event->setTimestamp(++m_time);  // a scanner's pace: one millisecond a key
            QCoreApplication::postEvent(this, event);
        }
    }

    quint64 m_time = 1000;
};

}  // namespace shelltest
