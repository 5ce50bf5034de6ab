#include "booking/StatusJournal.h"

#include "booking/FileJournal.h"
#include "service/TerminalStatus.h"

namespace booking {

StatusJournal::StatusJournal(const platform::SettingsLocations& locations,
                             const platform::Clock& clock, QString program,
                             service::TerminalStatus& status,
                             std::function<void(const QString&)> onFailure)
    : m_locations(locations),
      m_clock(clock),
      m_program(std::move(program)),
      m_status(status),
      m_onFailure(std::move(onFailure)) {}

// A FileJournal of its own for each line: it reports every failed line, not only the first.
void StatusJournal::record(const JsonObject& step) {
    QString failure;
    FileJournal(m_locations, m_clock, m_program, [&failure](const QString& reason) {
        failure = reason;
    }).record(step);
    m_status.journalWritten(failure.isEmpty());
    if (step.value(journal::kStep).toText() == journal::kReceiptStep) {
        m_status.printerChecked(step.value(journal::kOutcome).toText() == journal::kPrinted);
    }
    if (!failure.isEmpty() && !m_failed) {
        m_failed = true;
        if (m_onFailure) {
            m_onFailure(failure);
        }
    }
}

}  // namespace booking
