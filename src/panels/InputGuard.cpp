#include "panels/InputGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace panels {

namespace {

// A scanner types its suffix right after the last character; a person takes far longer.
constexpr quint64 kScannerSuffixMs = ScanBurst::kBurstPauseMs;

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

ScanBurst::KeyKind kindOf(const QKeyEvent& key) {
    if (key.isAutoRepeat()) {
        return ScanBurst::KeyKind::Repeat;
    }
    switch (key.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return ScanBurst::KeyKind::Modifier;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            return ScanBurst::KeyKind::Suffix;
        default:
            break;
    }
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 ? ScanBurst::KeyKind::Character
                                                           : ScanBurst::KeyKind::Other;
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

InputGuard::InputGuard(QWidget& window, std::vector<const QWidget*> scanFreePanels)
    : m_window(window),
      m_scanFreePanels(std::move(scanFreePanels)),
      m_keptInputType(QEvent::Type(QEvent::registerEventType())) {
    // No further key in this time: what is held was typed by a person.
    m_heldKeysTimer.setSingleShot(true);
    m_heldKeysTimer.setInterval(static_cast<int>(ScanBurst::kBurstPauseMs));
    connect(&m_heldKeysTimer, &QTimer::timeout, this, &InputGuard::releaseHeldKeys);
    QCoreApplication::instance()->installEventFilter(this);
}

InputGuard::~InputGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

InputGuard::Busy::Busy(InputGuard& guard) : m_guard(guard) {
    // Keys typed before the request reach their control before it starts.
    m_guard.releaseHeldKeys();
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
        // A press dropped during the request may have been released where the guard does not
        // look (on a message box): what it remembers of dropped presses ends with the request.
        m_droppedKeys.clear();
        m_droppedButtons = {};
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

// True when the key must not reach the window now: dropped, held or kept for later.
bool InputGuard::filterKey(QObject* watched, const QKeyEvent& key) {
    if (&key == m_handingOn) {
        return false;
    }
    if (key.type() == QEvent::KeyRelease) {
        if (m_droppedKeys.remove(key.key())) {
            return true;
        }
    } else if (key.isAutoRepeat() ? isBusy() && !m_keeping : dropsKeyPress(key)) {
        m_droppedKeys.insert(key.key());
        return true;
    }
    if (!isBusy()) {
        return filterScanBurst(watched, key);
    }
    if (m_keeping) {
        keep(nullptr, key);
    }
    return true;
}

bool InputGuard::isScanFree(const QWidget* focus) const {
    return std::any_of(m_scanFreePanels.begin(), m_scanFreePanels.end(),
                       [focus](const QWidget* panel) { return panel->isAncestorOf(focus); });
}

// True when the key is held back or dropped as part of a scan.
bool InputGuard::filterScanBurst(QObject* watched, const QKeyEvent& key) {
    // The window's own focus: the window system sends keys there also before it has made
    // the window the active one again.
    QWidget* focus = m_window.focusWidget();
    if (watched != focus) {
        return false;  // passed on to a parent: decided at its first delivery
    }
    if (!isScanFree(focus)) {
        m_scanBurst.heldDelivered();
        return deliverHeldKeysBefore(key);
    }
    if (key.type() == QEvent::KeyRelease) {
        if (m_heldKeys.empty()) {
            return false;
        }
        holdKey(key);
        return true;
    }
    const ScanBurst::Decision decision = m_scanBurst.press(kindOf(key), key.timestamp());
    if (decision.held == ScanBurst::Held::Discard) {
        discardHeldKeys();
    }
    switch (decision.press) {
        case ScanBurst::Press::Pass:
            return deliverHeldKeysBefore(key);
        case ScanBurst::Press::Hold:
            if (decision.held == ScanBurst::Held::Deliver) {
                deliverHeldKeys();
            }
            holdKey(key);
            return true;
        case ScanBurst::Press::Drop:
            m_droppedKeys.insert(key.key());
            return true;
    }
    return false;
}

void InputGuard::holdKey(const QKeyEvent& key) {
    m_heldKeys.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(key.clone())));
    m_heldKeysTimer.start();
}

// Held keys go on, in order, to the control that has the focus now.
void InputGuard::deliverHeldKeys() {
    m_heldKeysTimer.stop();
    std::vector<std::unique_ptr<QKeyEvent>> held;
    held.swap(m_heldKeys);
    for (const std::unique_ptr<QKeyEvent>& key : held) {
        handOn(*key);
    }
}

// Other input than keys came, or the time of the held keys ran out: they were a person's.
void InputGuard::releaseHeldKeys() {
    m_scanBurst.heldDelivered();
    deliverHeldKeys();
}

// The held keys go first; the key that follows them goes to where they left the focus. True
// when the key was handed on from here.
bool InputGuard::deliverHeldKeysBefore(const QKeyEvent& key) {
    if (m_heldKeys.empty()) {
        return false;
    }
    QWidget* focus = m_window.focusWidget();
    deliverHeldKeys();
    if (m_window.focusWidget() == focus) {
        return false;
    }
    const std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent*>(key.clone()));
    handOn(*copy);
    return true;
}

// Sends the key to the focused control of the window, past the guard.
void InputGuard::handOn(QKeyEvent& key) {
    QWidget* target = m_window.focusWidget();
    if (target == nullptr) {
        return;
    }
    const QKeyEvent* outer = std::exchange(m_handingOn, &key);
    QCoreApplication::sendEvent(target, &key);
    m_handingOn = outer;
}

// The held keys were a scan: dropped, and so are the releases still to come.
void InputGuard::discardHeldKeys() {
    m_heldKeysTimer.stop();
    for (const std::unique_ptr<QKeyEvent>& key : m_heldKeys) {
        if (key->type() == QEvent::KeyPress) {
            m_droppedKeys.insert(key->key());
        } else {
            m_droppedKeys.remove(key->key());
        }
    }
    m_heldKeys.clear();
}

// True when the button must not reach the window now: dropped, or kept for later.
bool InputGuard::filterMouseButton(QWidget& receiver, const QMouseEvent& button) {
    releaseHeldKeys();  // typed before the click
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
        return filterKey(watched, static_cast<const QKeyEvent&>(*event));
    }
    return filterMouseButton(static_cast<QWidget&>(*watched),
                             static_cast<const QMouseEvent&>(*event));
}

}  // namespace panels
