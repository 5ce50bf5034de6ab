#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
}

namespace service {

// What the running terminal last saw of itself, as recorded in its status file.
struct RecordedStatus {
    // A check that went one way or the other at a time.
    struct Check {
        QDateTime time;
        bool ok = false;
        friend bool operator==(const Check&, const Check&) = default;
    };

    QDateTime serviceAnswer;  // the latest request the service answered; invalid: none yet
    QDateTime keepAlive;      // the latest tick of the keep-alive timer
    std::optional<Check> journalWrite;  // the latest line of the booking journal
    std::optional<Check> printerCheck;  // the start-up's printer check or the latest receipt

    friend bool operator==(const RecordedStatus&, const RecordedStatus&) = default;
};

// The terminal's status file in the data folder (DATA/status.json), for a monitoring program
// that cannot see the till user's settings nor the running program: one JSON object, replaced
// as a whole on every change (mode 0660, so that every till user may replace it), holding times
// (local time with UTC offset) and outcomes, never a card number, reference or secret:
//   "serviceAnswer"    time of the latest request answered by the service
//   "keepAlive"        time of the latest keep-alive tick
//   "journalWrite"     "written" or "failed", with "journalWriteTime"
//   "printerCheck"     "ok" or "failed", with "printerCheckTime"
// What an earlier run recorded stays until this run records something newer. A file that
// cannot be written is skipped in silence: the terminal works on without it.
class TerminalStatus {
public:
    // The keep-alive timer ticks every second; its time is written at most this often (a
    // later change of another kind writes it along).
    static constexpr std::chrono::seconds kKeepAliveWriteInterval{30};

    // clock must outlive this object. Starts from what the status file holds.
    TerminalStatus(platform::SettingsLocations locations, const platform::Clock& clock);

    void serviceAnswered();
    void keepAliveTicked();
    void journalWritten(bool ok);
    void printerChecked(bool ok);

    const RecordedStatus& status() const { return m_status; }

    // DATA/status.json.
    static QString filePath(const QString& dataFolder);
    // The status the file holds; members it lacks or cannot be read stay unset.
    static RecordedStatus read(const QString& file);
    static QByteArray format(const RecordedStatus& status);
    static RecordedStatus parse(const QByteArray& bytes);

private:
    QString currentFile() const;
    const QString& savedFile();
    void save();

    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
    RecordedStatus m_status;
    std::optional<QString> m_savedFile;
    std::optional<std::chrono::milliseconds> m_keepAliveWritten;
};

}  // namespace service
