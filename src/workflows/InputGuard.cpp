#include "workflows/InputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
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

bool isKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

// What a click gives the focus to, as the window system's own click does: the control or the
// nearest enabled one above it in the window that takes the focus by clicking.
void giveClickFocus(QWidget& clicked) {
    for (QWidget* widget = &clicked; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) != 0) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow()) {
            return;
        }
    }
}

}  // namespace

// Input kept while the next panel shows, posted back to the guard in the order it came.
class KeptInput : public QEvent {
public:
    KeptInput(QEvent::Type type, QWidget* receiver, QInputEvent* input)
        : QEvent(type), receiver(receiver), input(input) {}

    QPointer<QWidget> receiver;  // the control clicked; none for a key (the focused control)
    std::unique_ptr<QInputEvent> input;
};

InputGuard::InputGuard(QWidget& window)
    : m_window(window), m_keptInputType(QEvent::Type(QEvent::registerEventType())) {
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
        handOverKeptInput();
    }
}

void InputGuard::answerArrived() {
    if (!isBusy() || m_keeping) {
        return;
    }
    QCoreApplication::processEvents();  // what was typed during the request: dropped
    m_keeping = true;
}

// Posted, not sent: they follow the work already queued, in the order they came.
void InputGuard::handOverKeptInput() {
    std::vector<std::unique_ptr<KeptInput>> kept;
    kept.swap(m_keptInput);
    for (std::unique_ptr<KeptInput>& input : kept) {
        QCoreApplication::postEvent(this, input.release());
    }
}

bool InputGuard::event(QEvent* event) {
    if (event->type() != m_keptInputType) {
        return QObject::event(event);
    }
    deliver(static_cast<KeptInput&>(*event));
    return true;
}

void InputGuard::deliver(KeptInput& kept) {
    const QEvent::Type type = kept.input->type();
    QWidget* target = isKey(type) ? QApplication::focusWidget() : kept.receiver.data();
    if (target == nullptr || target->window() != &m_window || !target->isVisible()) {
        return;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        giveClickFocus(*target);
    }
    QCoreApplication::sendEvent(target, kept.input.get());
}

void InputGuard::keep(QWidget* receiver, const QInputEvent& input) {
    m_keptInput.push_back(std::make_unique<KeptInput>(m_keptInputType, receiver,
                                                      static_cast<QInputEvent*>(input.clone())));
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
        keep(nullptr, key);
    }
    return true;
}

// True when the button must not reach the window now: dropped, or kept for later.
bool InputGuard::filterMouseButton(QWidget& receiver, const QMouseEvent& button) {
    if (button.type() == QEvent::MouseButtonRelease && m_droppedButtons.testFlag(button.button())) {
        m_droppedButtons.setFlag(button.button(), false);
        return true;
    }
    if (!isBusy()) {
        return false;
    }
    if (m_keeping) {
        keep(&receiver, button);
    } else if (button.type() != QEvent::MouseButtonRelease) {
        m_droppedButtons.setFlag(button.button());
    }
    return true;
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!(isKey(type) || isMouseButton(type)) || !isForWindow(watched)) {
        return false;
    }
    if (isKey(type)) {
        return filterKey(static_cast<const QKeyEvent&>(*event));
    }
    return filterMouseButton(static_cast<QWidget&>(*watched),
                             static_cast<const QMouseEvent&>(*event));
}

}  // namespace workflows
