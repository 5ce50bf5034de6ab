#pragma once

#include <QString>

#include "Clock.h"
#include "SettingsLocations.h"

namespace service {

// The optional request log VendariaLog.txt in the installation's data folder. Each entry
// is one time-stamped line ("yyyy-MM-dd H:mm:ss "), continuation lines indented by 20
// spaces, written in Windows-1252 and only ever appended. The setting "log" is read on
// every call; "0" (blanks around it ignored) switches the log off. Every failure is silent.
// Callers mask credential values first (CredentialMask.h).
class RequestLog {
public:
    // clock must outlive this object.
    RequestLog(platform::SettingsLocations locations, const platform::Clock& clock);

    void WriteLog(const QString& text) const;

    // <data folder>/VendariaLog.txt, as configured at the moment of the call.
    QString filePath() const;

private:
    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
};

}  // namespace service
