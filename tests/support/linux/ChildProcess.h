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

inline ChildEnding runInChild(const std::function<void()>& body) {
    ChildEnding ending;
    int fds[2];
    if (::pipe(fds) != 0) {
        return ending;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        ending.standardError.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

}  // namespace testsupport
