#pragma once

// Runs a function in a forked child of the test and tells how the child ended and what it
// wrote to standard error; for code that ends the program.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

struct ChildEnding {
    int signal = 0;     // the signal that ended the child, 0 when it exited
    int exitCode = -1;  // its exit status when it exited
    std::string standardError;
};

// A child started by startChild, running until finishChild waits for it.
struct StartedChild {
    pid_t pid = -1;
    int standardError = -1;  // the reading end of its standard error
};

inline StartedChild startChild(const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return {};
    }
    return {child, fds[0]};
}

// Reads the child's standard error to its end and waits for the child.
inline ChildEnding finishChild(const StartedChild& child) {
    ChildEnding ending;
    if (child.pid < 0) {
        return ending;
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.standardError, buffer, sizeof buffer)) > 0;) {
        ending.standardError.append(buffer, size_t(n));
    }
    ::close(child.standardError);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

inline ChildEnding runInChild(const std::function<void()>& body) {
    return finishChild(startChild(body));
}

}  // namespace testsupport
