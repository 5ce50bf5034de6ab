#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "journal/Journal.h"
#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
}

namespace journal {

// The journal in files of the data folder (see Journal.h): each step one line, appended under
// the lock that the terminal and vendaria-ctl both take and flushed to the disk before the
// booking goes on, so that a line is complete or absent. Neither the journal folder nor a day
// file is written through a link. A line that cannot be written is lost, never the booking:
// the first failure of a run is handed to onFailure with its reason in German.
//
// The journal's folder (the installation config's data folder) and the system code its lines
// carry are read at the first line and kept for the journal's life, which is the run of the
// program: the terminal writes its first line once its enrolment is confirmed, and the system
// code changes only at a registration before that (the sign-off ends the program).
class FileJournal : public BookingJournal {
public:
    FileJournal(const platform::SettingsLocations& locations, const platform::Clock& clock,
                QString program, std::function<void(const QString& reason)> onFailure);

    void record(const JsonObject& step) override;
    // record, telling whether the line was written.
    bool recordWritten(const JsonObject& step);

    // The line as written: the step's members after time, system, version and program.
    static QByteArray line(const JsonObject& step, const QDateTime& time, const QString& system,
                           const QString& program);

    static QString failureTitle();
    static QString failureText(const QString& file);

private:
    // Where the lines go and the system code they carry.
    struct Place {
        QString folder;
        QString system;
    };
    const Place& place();
    // Writes the step's line; "" when it was written, else the reason in German.
    QString writeLine(const JsonObject& step);

    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
    QString m_program;
    std::function<void(const QString&)> m_onFailure;
    std::optional<Place> m_place;
    bool m_failed = false;
};

}  // namespace journal
