#include "workflows/InputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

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
        // What was typed or clicked meanwhile arrives now: dropped, or kept once the answer is in.
        QCoreApplication::processEvents();
    }
    if (--m_busyDepth == 0) {
        m_keeping = false;
        handOverKeptKeys();
    }
}

void InputGuard::answerArrived() {
    if (!isBusy() || m_keeping) {
        return;
    }
    QCoreApplication::processEvents();  // what was typed during the request: dropped
    m_keeping = true;
}

// Posted, not sent: they follow the work already queued, in the order they were typed.
void InputGuard::handOverKeptKeys() {
    std::vector<std::unique_ptr<QKeyEvent>> kept;
    kept.swap(m_keptKeys);
    for (std::unique_ptr<QKeyEvent>& key : kept) {
        QCoreApplication::postEvent(this, key.release());
    }
}

bool InputGuard::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return QObject::event(event);
    }
    QWidget* target = QApplication::focusWidget();
    if (target != nullptr && target->window() == &m_window) {
        const std::unique_ptr<QEvent> key(event->clone());
        QCoreApplication::sendEvent(target, key.get());
    }
    return true;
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
    bool drop = isBusy() && !m_keeping;
    if (m_suffixExpected) {
        m_suffixExpected = false;
        // Without time stamps (synthetic keys) the first Enter or Tab counts as the suffix.
        const bool inPace = key.timestamp() == 0 || key.timestamp() <= m_suffixDeadline;
        drop = drop || (isSuffixKey(key.key()) && inPace);
    }
    // A kept key comes by a second time when it is handed over, with its own time.
    m_lastKeyTime = std::max(m_lastKeyTime, key.timestamp());
    return drop;
}

// True when the key must not reach the window now: dropped, or kept for later.
bool InputGuard::filterKey(const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) {
        if (m_droppedKeys.remove(key.key())) {
            return true;
        }
    } else if (key.isAutoRepeat() ? isBusy() && !m_keeping : dropsKeyPress(key)) {
        m_droppedKeys.insert(key.key());
        return true;
    }
    if (!isBusy()) {
        return false;
    }
    if (m_keeping) {
        m_keptKeys.emplace_back(static_cast<QKeyEvent*>(key.clone()));
    }
    return true;
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (!isForWindow(watched)) {
            return false;
        }
        return filterKey(static_cast<const QKeyEvent&>(*event));
    }
    if (isMouseButton(type) && isBusy()) {
        return isForWindow(watched);
    }
    return false;
}

}  // namespace workflows
