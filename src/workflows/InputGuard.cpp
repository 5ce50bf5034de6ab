#include "workflows/InputGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace workflows {

namespace {

// A scanner types its suffix right after the last character; a person takes far longer.
constexpr quint64 kScannerSuffixMs = 150;

bool isSuffixKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
}

bool isMouseButton(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

InputGuard::InputGuard(QWidget& window) : m_window(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputGuard::~InputGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

InputGuard::Busy::Busy(InputGuard& guard) : m_guard(guard) {
    ++m_guard.m_busyDepth;
}

InputGuard::Busy::~Busy() {
    m_guard.leaveBusy();
}

void InputGuard::leaveBusy() {
    if (m_busyDepth == 1) {
        // What was typed or clicked during the request arrives now, and is dropped.
        QCoreApplication::processEvents();
    }
    --m_busyDepth;
}

void InputGuard::expectScannerSuffix() {
    m_suffixExpected = true;
    m_suffixDeadline = m_lastKeyTime + kScannerSuffixMs;
}

bool InputGuard::isForWindow(QObject* watched) const {
    if (!watched->isWidgetType()) {
        return false;
    }
    return static_cast<QWidget*>(watched)->window() == &m_window;
}

bool InputGuard::dropsKeyPress(const QKeyEvent& key) {
    bool drop = isBusy();
    if (m_suffixExpected) {
        m_suffixExpected = false;
        // Without time stamps (synthetic keys) the first Enter or Tab counts as the suffix.
        const bool inPace = key.timestamp() == 0 || key.timestamp() <= m_suffixDeadline;
        drop = drop || (isSuffixKey(key.key()) && inPace);
    }
    if (key.timestamp() != 0) {
        m_lastKeyTime = key.timestamp();
    }
    return drop;
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (!isForWindow(watched)) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (type == QEvent::KeyRelease) {
            return m_droppedKeys.remove(key.key()) || isBusy();
        }
        if (key.isAutoRepeat() ? isBusy() : dropsKeyPress(key)) {
            m_droppedKeys.insert(key.key());
            return true;
        }
        return false;
    }
    if (isMouseButton(type) && isBusy()) {
        return isForWindow(watched);
    }
    return false;
}

}  // namespace workflows
