#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/ProcessRunner.h"

namespace service {

class RequestLog;

// An outside program run without any shell: the program and its arguments as a list, and
// what it reads from standard input.
struct ShellCommand {
    QString program;
    QStringList arguments;
    QByteArray standardInput;
};

// Runs outside programs and takes what they print. The runner and the log must outlive it.
class CommandCapture {
public:
    static constexpr int kTimeoutMs = 15000;

    // programFolder: the folder of the hashing tool (see hashToolFolder).
    // A program still running after timeoutMs is stopped.
    CommandCapture(QString programFolder, platform::ProcessRunner& runner, const RequestLog& log,
                   int timeoutMs = kTimeoutMs);

    // Runs the command with its standard output in a capture file from tempFile and
    // returns everything it printed (Windows-1252). The capture file is always removed.
    // A program that cannot be started or does not end in time gives "" and a log entry.
    // timeLeftMs shortens the time-out for a run that must end within a caller's own bound.
    QString runHidden(const ShellCommand& command, int timeLeftMs = kTimeoutMs) const;

    // The bcrypt hash of value as printed by bCryptHash, with line ends and surrounding
    // blanks removed. The value goes to the tool's standard input as Windows-1252 bytes,
    // never on its command line. A missing or failing tool or an empty output gives "" and
    // a log entry. timeLeftMs as for runHidden.
    QString runHashTool(const QString& value, int timeLeftMs = kTimeoutMs) const;

    QString hashToolPath() const;

private:
    QString m_programFolder;
    platform::ProcessRunner& m_runner;
    const RequestLog& m_log;
    int m_timeoutMs;
};

}  // namespace service
