#pragma once

#include <QObject>
#include <QSet>

class QWidget;
class QKeyEvent;

namespace workflows {

// Keeps input away from the main window while a request of the booking runs, and takes the
// trailing Enter or Tab that a barcode scanner sends after an address.
//
// Keys and mouse buttons meant for the window are dropped while busy, including those that
// queued up during the request: they are let through only once the request is over and the
// queue has been drained. Other windows (message boxes) are not affected.
class InputGuard : public QObject {
    Q_OBJECT

public:
    // window: the main window; the guard watches the whole application for its events.
    explicit InputGuard(QWidget& window);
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

    // A scanned address has just been completed by the latest key: the next key, if it is
    // Enter or Tab and comes with the scan (within the scanner's pace), is dropped.
    void expectScannerSuffix();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isForWindow(QObject* watched) const;
    bool dropsKeyPress(const QKeyEvent& key);
    void leaveBusy();

    QWidget& m_window;
    int m_busyDepth = 0;
    bool m_suffixExpected = false;
    quint64 m_lastKeyTime = 0;
    quint64 m_suffixDeadline = 0;
    QSet<int> m_droppedKeys;  // pressed while dropped: their releases are dropped as well
};

}  // namespace workflows
