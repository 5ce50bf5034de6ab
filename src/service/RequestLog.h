#pragma once

#include <QString>
#include <initializer_list>

#include "platform/Clock.h"
#include "platform/SettingsLocations.h"
#include "settings/InstallationConfig.h"

namespace service {

// The optional request log VendariaLog.txt in the installation's data folder. Each entry
// is one time-stamped line ("yyyy-MM-dd H:mm:ss "), continuation lines indented by 20
// spaces, written in Windows-1252 and appended. So that it never fills the disk, a log that
// would pass kRotateAt bytes is renamed to VendariaLog.txt.1 first (one older log is kept),
// under a lock on the log that the terminal and vendaria-ctl alike take. When the rotation
// cannot be done, entries go on into the log up to twice kRotateAt (rotationProblem says why).
// The setting "log" is read on every call; "0" (blanks around it ignored) switches the log
// off. Every failure is silent.
// Callers mask credential values first (CredentialMask.h).
class RequestLog {
public:
    static constexpr qint64 kRotateAt = 10 * 1024 * 1024;

    // Where the entries of one request go, fixed when it is made: nowhere or the log file.
    // Each entry opens the file, appends and closes it again, so none waits in a buffer.
    class Target {
    public:
        Target() = default;
        bool isOn() const { return m_clock != nullptr; }
        void write(const QString& text) const;
        // Entries that arise at the same moment, appended together.
        void write(std::initializer_list<QString> entries) const;

    private:
        friend class RequestLog;
        Target(QString file, const platform::Clock& clock)
            : m_file(std::move(file)), m_clock(&clock) {}

        QString m_file;
        const platform::Clock* m_clock = nullptr;
    };

    // clock must outlive this object and its targets.
    RequestLog(platform::SettingsLocations locations, const platform::Clock& clock);

    void writeLog(const QString& text) const;

    // The target after the setting "log" and the installation config at the moment of the call.
    Target target() const;
    // The same from the setting's text and the installation config the caller has just read
    // from this log's locations (several values from one reading).
    Target target(const QString& logSetting,
                  const settings::InstallationConfig::Snapshot& config) const;

    // <data folder>/VendariaLog.txt, as configured at the moment of the call.
    QString filePath() const;
    // The log file in dataFolder.
    static QString fileIn(const QString& dataFolder);

    // Why the log at logFile is not kept within kRotateAt, as a sentence part for the
    // technician; "" when nothing in the way can be seen.
    static QString rotationProblem(const QString& logFile);

private:
    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
};

}  // namespace service
