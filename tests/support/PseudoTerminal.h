#pragma once

#include <pty.h>
#include <unistd.h>

#include <QString>
#include <array>

namespace testsupport {

// A real pseudo-terminal pair, the stand-in for a serial line; closed when it goes.
class PseudoTerminal {
public:
    PseudoTerminal() {
        std::array<char, 128> name{};
        if (::openpty(&m_master, &m_slave, name.data(), nullptr, nullptr) == 0) {
            m_slavePath = QString::fromLocal8Bit(name.data());
        }
    }
    ~PseudoTerminal() {
        closeFd(m_slave);
        closeFd(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    int slave() const { return m_slave; }
    // The slave's device file, for instance /dev/pts/3.
    QString slavePath() const { return m_slavePath; }

private:
    static void closeFd(int fd) {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

}  // namespace testsupport
