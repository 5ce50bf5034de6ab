#pragma once

#include <QString>
#include <functional>

#include "journal/FileJournal.h"
#include "journal/Journal.h"
#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
}

namespace service {
class TerminalStatus;
}

namespace journal {

// The terminal's booking journal: each step goes to the journal files as FileJournal writes
// them, and the terminal's status file learns whether the line was written and, for a receipt
// step, whether the receipt came out (the printer's latest check). The first line of a run
// that cannot be written is handed to onFailure with its reason in German, as FileJournal does;
// the journal's folder and system code are read as FileJournal reads them, once.
class StatusJournal : public BookingJournal {
public:
    // clock and status must outlive this object.
    StatusJournal(const platform::SettingsLocations& locations, const platform::Clock& clock,
                  QString program, service::TerminalStatus& status,
                  std::function<void(const QString& reason)> onFailure);

    void record(const JsonObject& step) override;

private:
    FileJournal m_file;
    service::TerminalStatus& m_status;
};

}  // namespace journal
