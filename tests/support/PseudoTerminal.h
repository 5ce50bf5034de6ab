#pragma once

// A pseudo-terminal pair standing in for a serial printer: the program under test opens the
// device (the slave side); a thread reads everything that arrives at the master side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace testsupport {

class PseudoTerminal {
public:
    // reading: whether the master side is read from the start (see startReading).
    explicit PseudoTerminal(bool reading = true) {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_device = QString::fromLocal8Bit(name);
        }
        if (reading) {
            startReading();
        }
    }
    ~PseudoTerminal() {
        m_stop = true;
        if (m_reader.joinable()) {
            m_reader.join();
        }
        closeFd(m_slave);
        closeFd(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return !m_device.isEmpty(); }
    // The device file of the slave side, as a serial port is named ("/dev/pts/N").
    QString device() const { return m_device; }
    // A descriptor of the slave side held by the test: it keeps the line up while the program
    // opens and closes the device, and reads its line settings back.
    int slaveFd() const { return m_slave; }

    void startReading() {
        if (!m_reader.joinable()) {
            m_reader = std::thread([this] { readLoop(); });
        }
    }

    // What has arrived so far.
    QByteArray received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

    // Waits until at least count bytes have arrived (or the wait bound passes), then a little
    // longer so that bytes beyond the expected ones show too; returns all that arrived.
    QByteArray receiveAtLeast(qsizetype count, int boundMs = 10000) const {
        const QDeadlineTimer deadline(boundMs);
        while (received().size() < count && !deadline.hasExpired()) {
            ::usleep(2000);
        }
        ::usleep(100000);
        return received();
    }

    // The line settings of the device.
    termios lineSettings() const {
        termios settings{};
        ::tcgetattr(m_slave, &settings);
        return settings;
    }

private:
    static void closeFd(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    void readLoop() {
        char buffer[4096];
        while (!m_stop) {
            pollfd waiting{m_master, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0 || (waiting.revents & POLLIN) == 0) {
                continue;
            }
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got > 0) {
                std::lock_guard lock(m_mutex);
                m_received.append(buffer, got);
            }
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
};

}  // namespace testsupport
