#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace testsupport {

// A real pseudo-terminal pair, the stand-in for a serial line; closed when it goes. The
// program under test opens the slave's device file; with Master::Read a thread takes in
// everything that arrives at the master side, as a printer would.
class PseudoTerminal {
public:
    enum class Master { Idle, Read };

    explicit PseudoTerminal(Master master = Master::Idle) {
        std::array<char, 128> name{};
        if (::openpty(&m_master, &m_slave, name.data(), nullptr, nullptr) == 0) {
            m_slavePath = QString::fromLocal8Bit(name.data());
        }
        if (master == Master::Read && isOpen()) {
            m_reader = std::thread([this] { readLoop(); });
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

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    // Held by the test: it keeps the line up while the program opens and closes the device.
    int slave() const { return m_slave; }
    // The slave's device file, for instance /dev/pts/3.
    QString slavePath() const { return m_slavePath; }

    // The slave's line settings as they are now.
    termios lineSettings() const {
        termios settings{};
        ::tcgetattr(m_slave, &settings);
        return settings;
    }

    // With Master::Read: what has arrived so far.
    QByteArray received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

    // With Master::Read: waits until at least count bytes have arrived (at most boundMs),
    // then a little longer so that bytes beyond those show too; returns all that arrived.
    QByteArray receiveAtLeast(qsizetype count, int boundMs = 10000) const {
        const QDeadlineTimer deadline(boundMs);
        while (received().size() < count && !deadline.hasExpired()) {
            ::usleep(2000);
        }
        ::usleep(100000);
        return received();
    }

private:
    static void closeFd(int fd) {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    void readLoop() {
        std::array<char, 4096> buffer{};
        while (!m_stop) {
            pollfd waiting{m_master, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0 || (waiting.revents & POLLIN) == 0) {
                continue;
            }
            const ssize_t got = ::read(m_master, buffer.data(), buffer.size());
            if (got > 0) {
                std::lock_guard lock(m_mutex);
                m_received.append(buffer.data(), got);
            }
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_received;
};

}  // namespace testsupport
