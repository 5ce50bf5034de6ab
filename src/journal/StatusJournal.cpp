/*
 * Writes each booking step to the journal file first and then passes the result of that write to
 * the terminal's status; a receipt step also updates the printer's state there.
 */
#include "journal/StatusJournal.h"

#include "service/TerminalStatus.h"

namespace journal {

StatusJournal::StatusJournal(const platform::SettingsLocations& locations,
                             const platform::Clock& clock, QString program,
                             service::TerminalStatus& status,
                             std::function<void(const QString&)> onFailure)
    : m_file(locations, clock, std::move(program), std::move(onFailure)), m_status(status) {}

// Every failed line shows in the status, not only the first.
void StatusJournal::record(const JsonObject& step) {
    m_status.journalWritten(m_file.recordWritten(step));
    // Other steps make no call here, so they cannot overwrite the printer's last result.
    if (step.value(journal::kStep).toText() == journal::kReceiptStep) {
        m_status.printerChecked(step.value(journal::kOutcome).toText() == journal::kPrinted);
    }
}

}  // namespace journal
