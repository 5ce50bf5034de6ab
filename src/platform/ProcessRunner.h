#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// One run of an outside program. The program is started directly with its argument list;
// no command interpreter is involved, so no character of an argument or of the input can
// change what is run.
struct ProcessRequest {
    QString program;  // full path of the executable
    QStringList arguments;
    QByteArray standardInput;    // written to the program's standard input, which is then closed
    QString standardOutputFile;  // existing file that receives standard output (truncated)
    int timeoutMs = 15000;       // the program and all it started are killed when it runs longer
};

struct ProcessResult {
    enum class Outcome { Finished, NotStarted, TimedOut };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;  // exit status when Finished and exited normally, else -1
    QString error;      // why it did not start or finish, for the log
};

// Starts a program in a process group of its own and waits until it has ended or the
// time-out has passed.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest& request) = 0;
};

}  // namespace platform
