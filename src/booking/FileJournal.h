#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

#include "booking/Journal.h"
#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
}

namespace booking {

// The journal in files of the data folder (see Journal.h): each step one line, appended under
// the lock that the terminal and vendaria-ctl both take and flushed to the disk before the
// booking goes on, so that a line is complete or absent. Neither the journal folder nor a day
// file is written through a link. A line that cannot be written is lost, never the booking:
// the first failure of a run is handed to onFailure with its reason in German.
class FileJournal : public BookingJournal {
public:
    FileJournal(const platform::SettingsLocations& locations, const platform::Clock& clock,
                QString program, std::function<void(const QString& reason)> onFailure);

    void record(const JsonObject& step) override;

    // The line as written: the step's members after time, system, version and program.
    static QByteArray line(const JsonObject& step, const QDateTime& time, const QString& system,
                           const QString& program);

    static QString failureTitle();
    static QString failureText(const QString& file);

private:
    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
    QString m_program;
    std::function<void(const QString&)> m_onFailure;
    bool m_failed = false;
};

}  // namespace booking
