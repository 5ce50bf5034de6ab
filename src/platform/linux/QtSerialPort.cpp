#include "platform/linux/QtSerialPort.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>
#include <cerrno>

namespace platform {

namespace {

// Bits on the line for one byte at 8N1: start bit, 8 data bits, stop bit.
constexpr qint64 kBitsPerByte = 10;
constexpr int kPollMs = 5;

// bytes the kernel still holds for the device; 0 when the device does not say.
qint64 outputQueue(int fd) {
    int queued = 0;
    return ::ioctl(fd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

}  // namespace

QtSerialPort::QtSerialPort(int spareMs)
    : m_port(std::make_unique<QSerialPort>()), m_spareMs(spareMs) {}

QtSerialPort::~QtSerialPort() {
    close();
}

bool QtSerialPort::open(const QString& device, int baudRate) {
    m_device = device;
    m_baudRate = baudRate;
    m_written = 0;
    m_error.clear();
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("Die serielle Schnittstelle %1 kann nicht geöffnet werden: %2")
                        .arg(device, portError()));
    }
    if (!applyLineSettings(baudRate)) {
        const QString why = portError();
        m_port->close();
        return fail(QStringLiteral("Die serielle Schnittstelle %1 lässt sich nicht auf %2 Baud, "
                                   "8 Datenbits, keine Parität, 1 Stoppbit einstellen: %3")
                        .arg(device)
                        .arg(baudRate)
                        .arg(why));
    }
    switchModemLinesOff();
    return true;
}

bool QtSerialPort::applyLineSettings(int baudRate) {
    return m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8) &&
           m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop) &&
           m_port->setFlowControl(QSerialPort::NoFlowControl);
}

// A pseudo-terminal or an adapter without modem lines has no DTR and RTS to switch.
void QtSerialPort::switchModemLinesOff() {
    int lines = 0;
    if (::ioctl(m_port->handle(), TIOCMGET, &lines) != 0) {
        return;
    }
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    m_port->clearError();
}

bool QtSerialPort::write(QByteArrayView bytes) {
    if (!m_port->isOpen()) {
        return fail(QStringLiteral("Die serielle Schnittstelle ist nicht geöffnet."));
    }
    if (m_port->write(bytes.data(), bytes.size()) != bytes.size() || hasFailed()) {
        return writeFailed();
    }
    m_written += bytes.size();
    // Moves what the line takes now; the rest follows while waiting or closing.
    m_port->waitForBytesWritten(0);
    if (hasFailed()) {
        return writeFailed();
    }
    return true;
}

bool QtSerialPort::close() {
    if (!m_port->isOpen()) {
        return m_error.isEmpty();
    }
    const bool drained = drain();
    if (!drained) {
        // bytes that did not leave in time are dropped, so the close does not wait for them.
        ::tcflush(m_port->handle(), TCOFLUSH);
    }
    m_port->close();
    return drained;
}

bool QtSerialPort::drain() {
    const qint64 lineMs = m_baudRate > 0 ? m_written * kBitsPerByte * 1000 / m_baudRate : 0;
    const QDeadlineTimer deadline(lineMs + m_spareMs);
    while (m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))) &&
            hasFailed()) {
            return writeFailed();
        }
    }
    const int fd = m_port->handle();
    qint64 left = m_port->bytesToWrite();
    if (left == 0) {
        left = outputQueue(fd);
        while (left > 0 && !deadline.hasExpired()) {
            QThread::msleep(kPollMs);
            left = outputQueue(fd);
        }
    }
    if (left > 0) {
        return fail(QStringLiteral("Der Drucker an %1 hat nicht alle Daten angenommen: %2 von %3 "
                                   "Bytes blieben nach %4 Sekunden übrig.")
                        .arg(m_device)
                        .arg(left)
                        .arg(m_written)
                        .arg((lineMs + m_spareMs + 999) / 1000));
    }
    // The kernel's queue is empty; what remains is the transmitter's own buffer.
    while (::tcdrain(fd) != 0 && errno == EINTR) {
    }
    return true;
}

// A time-out of a wait with a bound is no failure of the line.
bool QtSerialPort::hasFailed() const {
    return m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError;
}

bool QtSerialPort::writeFailed() {
    return fail(
        QStringLiteral("Auf die serielle Schnittstelle %1 kann nicht geschrieben werden: %2")
            .arg(m_device, portError()));
}

bool QtSerialPort::fail(const QString& text) {
    m_error = text;
    return false;
}

QString QtSerialPort::portError() const {
    switch (m_port->error()) {
        case QSerialPort::DeviceNotFoundError:
            return QStringLiteral("Das Gerät ist nicht vorhanden.");
        case QSerialPort::PermissionError:
            return QStringLiteral("Das Gerät ist belegt, oder der Zugriff ist nicht erlaubt.");
        case QSerialPort::OpenError:
            return QStringLiteral("Die Schnittstelle ist bereits geöffnet.");
        case QSerialPort::UnsupportedOperationError:
            return QStringLiteral("Das Gerät ist keine serielle Schnittstelle.");
        case QSerialPort::ResourceError:
            return QStringLiteral("Das Gerät wurde entfernt.");
        default:
            return m_port->errorString();
    }
}

}  // namespace platform
