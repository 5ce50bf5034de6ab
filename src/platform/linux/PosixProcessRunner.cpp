#include "platform/linux/PosixProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

QString systemError(const char* what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(error)));
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Closes the descriptor on every path out of run().
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// Writes the input without blocking past the deadline and without SIGPIPE when the program
// does not read it; the program then sees the end of its input.
void sendInput(int fd, const QByteArray& input, Clock::time_point deadline) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    qsizetype sent = 0;
    while (sent < input.size()) {
        const ssize_t n = ::send(fd, input.constData() + sent,
                                 static_cast<size_t>(input.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            const int wait = millisecondsLeft(deadline);
            if (wait == 0 || ::poll(&p, 1, wait) <= 0 || (p.revents & (POLLERR | POLLHUP))) {
                break;
            }
            continue;
        }
        break;  // the program closed its input
    }
    ::shutdown(fd, SHUT_WR);
}

// Waits for the child until the deadline; when the deadline passes, kills its whole process
// group (the child and whatever it started) and reaps it.
ProcessResult awaitChild(pid_t pid, Clock::time_point deadline) {
    ProcessResult result;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.outcome = ProcessResult::Outcome::Finished;
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (WIFSIGNALED(status)) {
                result.error = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
            }
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.outcome = ProcessResult::Outcome::Finished;
            result.error = systemError("waitpid", errno);
            return result;
        }
        if (Clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            result.outcome = ProcessResult::Outcome::TimedOut;
            result.error = QStringLiteral("no end after the time-out; killed");
            return result;
        }
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
            pause, std::chrono::milliseconds(millisecondsLeft(deadline) + 1)));
        pause = std::min<std::chrono::milliseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

ProcessResult notStarted(const QString& error) {
    ProcessResult result;
    result.error = error;
    return result;
}

// The program and its arguments as the NULL-terminated list posix_spawn takes.
class CommandLine {
public:
    explicit CommandLine(const ProcessRequest& request) {
        m_encoded.push_back(QFile::encodeName(request.program));
        for (const QString& argument : request.arguments) {
            m_encoded.push_back(argument.toLocal8Bit());
        }
        for (QByteArray& item : m_encoded) {
            m_argv.push_back(item.data());
        }
        m_argv.push_back(nullptr);
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    char* program() const { return m_argv.front(); }
    char* const* argv() const { return m_argv.data(); }

private:
    std::vector<QByteArray> m_encoded;
    std::vector<char*> m_argv;
};

// How the child starts: its standard input and output redirected, no signal blocked, SIGPIPE
// at its default, and a process group of its own, led by the child, so the time-out ends its
// children too.
class SpawnSetup {
public:
    SpawnSetup(int input, int output) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_adddup2(&m_actions, input, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&m_actions, output, STDOUT_FILENO);
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        posix_spawnattr_setflags(
            &m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0 with the child's id in `pid`, or the error number.
    int spawn(pid_t& pid, const CommandLine& commandLine) const {
        return ::posix_spawn(&pid, commandLine.program(), &m_actions, &m_attributes,
                             commandLine.argv(), environ);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

}  // namespace

ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
    const QByteArray outputPath = QFile::encodeName(request.standardOutputFile);
    Descriptor output(::open(outputPath.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (output.get() < 0) {
        return notStarted(systemError("output file", errno));
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return notStarted(systemError("socketpair", errno));
    }
    Descriptor input(pair[0]);
    Descriptor childInput(pair[1]);
    const CommandLine commandLine(request);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, request.timeoutMs));
    pid_t pid = -1;
    const int spawned = SpawnSetup(childInput.get(), output.get()).spawn(pid, commandLine);
    childInput.reset();
    output.reset();
    if (spawned != 0) {
        return notStarted(systemError("start", spawned));
    }
    sendInput(input.get(), request.standardInput, deadline);
    input.reset();
    return awaitChild(pid, deadline);
}

}  // namespace platform
