#pragma once

#include "platform/ProcessRunner.h"

namespace platform {

// posix_spawn with standard input from a socket, standard output into the given file and
// standard error inherited. A program that outlives the time-out is killed and reaped.
class PosixProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const ProcessRequest& request) override;
};

}  // namespace platform
