/*
 * Runs a program with its output sent to a temporary file and returns that output as text. The
 * hashing tool goes the same way, with its value on standard input and the line ends taken off the
 * result. Failures are written to the request log, and the caller sees at most an empty text.
 */
#include "service/CommandCapture.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "service/HashTool.h"
#include "service/RequestLog.h"
#include "service/TempFile.h"
#include "settings/SettingsKeys.h"
#include "transport/Windows1252.h"

namespace service {

CommandCapture::CommandCapture(QString programFolder, platform::ProcessRunner& runner,
                               const RequestLog& log, int timeoutMs)
    : m_programFolder(std::move(programFolder)),
      m_runner(runner),
      m_log(log),
      m_timeoutMs(timeoutMs) {}

QString CommandCapture::hashToolPath() const {
    return m_programFolder + u'/' + kHashToolName;
}

QString CommandCapture::runHidden(const ShellCommand& command, int timeLeftMs) const {
    const QString capture = tempFile();
    if (capture.isEmpty()) {
        m_log.writeLog(QStringLiteral("ERROR: no capture file in %1 for %2")
                           .arg(QDir::tempPath(), command.program));
        return {};
    }
    // The tighter limit wins: with 5000 ms configured and 1200 ms left, the program gets 1200.
    const int timeoutMs = std::min(m_timeoutMs, timeLeftMs);
    const platform::ProcessResult result = m_runner.run(
        {command.program, command.arguments, command.standardInput, capture, timeoutMs});
    QString output;
    QFile file(capture);
    // What a stopped program had written so far is not read, so a timeout returns an empty text.
    if (result.outcome == platform::ProcessResult::Outcome::Finished &&
        file.open(QIODevice::ReadOnly)) {
        output = Windows1252::decode(file.readAll());
        file.close();
    }
    // Removed whatever the outcome, so no captured output stays behind.
    file.remove();
    switch (result.outcome) {
        case platform::ProcessResult::Outcome::NotStarted:
            m_log.writeLog(QStringLiteral("ERROR: %1 could not be started: %2")
                               .arg(command.program, result.error));
            break;
        case platform::ProcessResult::Outcome::TimedOut:
            m_log.writeLog(QStringLiteral("ERROR: %1 did not end within %2 ms and was stopped")
                               .arg(command.program)
                               .arg(timeoutMs));
            break;
        case platform::ProcessResult::Outcome::Finished:
            // A failing exit code is logged, but the output is still returned.
            if (result.exitCode != 0) {
                const QString why = result.error.isEmpty()
                                        ? QStringLiteral("exit code %1").arg(result.exitCode)
                                        : result.error;
                m_log.writeLog(QStringLiteral("ERROR: %1 failed: %2").arg(command.program, why));
            }
            break;
    }
    return output;
}

QString CommandCapture::runHashTool(const QString& value, int timeLeftMs) const {
    // The argument list stays empty. The tool receives Windows-1252 bytes, so "ä" is hashed as the
    // single byte E4.
    QString output = runHidden({hashToolPath(), {}, Windows1252::encode(value)}, timeLeftMs);
    // The tool ends its line as this platform does (LF); CR LF pairs go first.
    output.remove(QStringLiteral("\r\n"));
    output.remove(u'\n');
    output = settings::trimSpaces(output);
    if (output.isEmpty()) {
        // When the run itself failed, this entry follows the one from runHidden that names the
        // cause.
        m_log.writeLog(
            QStringLiteral("ERROR: the hashing tool %1 printed no hash").arg(hashToolPath()));
    }
    return output;
}

}  // namespace service
