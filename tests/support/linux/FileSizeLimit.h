#pragma once

// A full disk without mounting one: for a child process of the test.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace testsupport {

// No file of this process grows past limit bytes from now on: a write beyond the limit writes
// what fits, and the next fails with EFBIG instead of ending the process. Ends the process
// with 3 when the limit cannot be set.
inline void limitFileSize(rlim_t limit) {
    const struct rlimit bound { limit, limit };
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &bound) != 0) {
        ::_exit(3);
    }
}

}  // namespace testsupport
