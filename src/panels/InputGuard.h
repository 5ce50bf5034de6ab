#pragma once

#include <QEvent>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <vector>

#include "panels/ScanBurst.h"

class QWidget;
class QInputEvent;
class QKeyEvent;
class QMouseEvent;

namespace panels {

class KeptInput;

// Keeps input away from the main window while a request of the booking runs, and takes the
// trailing Enter or Tab that a barcode scanner sends after an address.
//
// Keys and mouse buttons meant for the window are dropped while busy, including those that
// queued up during the request. Once the request's answer is in and the next panel is about to
// show, they are kept instead and handed over when the busy time ends (keys to the focused
// control, clicks to the control clicked): input given as soon as the panel shows belongs to
// it, and reaches it only after the panel is complete. Other windows (message boxes) are not
// affected.
//
// On the panels where a scan has no place (the amount, the employee code, the commit), a
// scanner's burst of characters is dropped whole with its trailing Enter or Tab: characters
// typed there are held back for a moment until their pace tells a scanner from a person.
class InputGuard : public QObject {
    Q_OBJECT

public:
    // window: the main window; the guard watches the whole application for its events.
    // scanFreePanels: the panels of the window on which a scan is dropped.
    InputGuard(QWidget& window, std::vector<const QWidget*> scanFreePanels);
    ~InputGuard() override;

    // Marks a request in progress for as long as it lives; nests. Leaving the outermost one
    // first drains the input that queued up meanwhile.
    class Busy {
    public:
        explicit Busy(InputGuard& guard);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        InputGuard& m_guard;
    };

    bool isBusy() const { return m_busyDepth > 0; }

    // While busy: the request's answer has arrived. What queued up until now is dropped; input
    // from now on is kept for the panel that shows next.
    void answerArrived();

    // A scanned address has just been completed by the latest key: the next key, if it is
    // Enter or Tab and comes with the scan (within the scanner's pace), is dropped.
    void expectScannerSuffix();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Kept input comes back here and goes on to its control.
    bool event(QEvent* event) override;

private:
    bool isForWindow(QObject* watched) const;
    bool filterKey(QObject* watched, const QKeyEvent& key);
    bool filterScanBurst(QObject* watched, const QKeyEvent& key);
    bool isScanFree(const QWidget* focus) const;
    void holdKey(const QKeyEvent& key);
    void deliverHeldKeys();
    void releaseHeldKeys();
    bool deliverHeldKeysBefore(const QKeyEvent& key);
    void handOn(QKeyEvent& key);
    void discardHeldKeys();
    bool filterMouseButton(QWidget& receiver, const QMouseEvent& button);
    bool dropsKeyPress(const QKeyEvent& key);
    void keep(QWidget* receiver, const QInputEvent& input);
    void leaveBusy();
    void handOverKeptInput();
    void deliver(KeptInput& kept);

    QWidget& m_window;
    const std::vector<const QWidget*> m_scanFreePanels;
    const QEvent::Type m_keptInputType;
    int m_busyDepth = 0;
    bool m_suffixExpected = false;
    quint64 m_lastKeyTime = 0;
    quint64 m_suffixDeadline = 0;
    bool m_keeping = false;
    // Pressed while dropped: their releases are dropped as well.
    QSet<int> m_droppedKeys;
    Qt::MouseButtons m_droppedButtons;
    std::vector<std::unique_ptr<KeptInput>> m_keptInput;
    ScanBurst m_scanBurst;
    // Key presses and releases held back while their pace is not yet known, in order.
    std::vector<std::unique_ptr<QKeyEvent>> m_heldKeys;
    QTimer m_heldKeysTimer;
    // The held key being handed on, which the guard lets pass.
    const QKeyEvent* m_handingOn = nullptr;
};

}  // namespace panels
