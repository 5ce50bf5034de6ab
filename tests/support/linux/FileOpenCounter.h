#pragma once

// Counts how often a real file is opened, by anyone, through the kernel's file events: what a
// test needs to tell how often the terminal reads a file during one step.

#include <sys/inotify.h>
#include <unistd.h>

#include <QString>
#include <array>
#include <cerrno>

namespace testsupport {

class FileOpenCounter {
public:
    // Watches the file, which must exist; valid() tells whether the watch is set.
    explicit FileOpenCounter(const QString& file)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0) {
            // Closes are watched too: the kernel merges an event into an identical one before
            // it that is not read yet, and an open then a close never are identical.
            m_watch = ::inotify_add_watch(m_fd, file.toLocal8Bit().constData(),
                                          IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE);
        }
    }
    ~FileOpenCounter() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    bool valid() const { return m_fd >= 0 && m_watch >= 0; }

    // The opens since the watch was set or since the last take, which starts a new count.
    int take() {
        drain();
        const int opens = m_opens;
        m_opens = 0;
        return opens;
    }

private:
    // Events of this one watch arrive in order; each carries no name (a watched file).
    void drain() {
        std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
            if (got <= 0) {
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                m_opens += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_fd = -1;
    int m_watch = -1;
    int m_opens = 0;
};

}  // namespace testsupport
