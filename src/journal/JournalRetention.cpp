/*
 * Deletes journal files past their keeping time, judged by the day in the file's name and not by
 * its time stamp. The start-up function takes folder and days from the config, the overload with a
 * path opens that folder, and the one with a handle lists and removes.
 */
#include "journal/JournalRetention.h"

#include <QRegularExpression>

#include "journal/Journal.h"
#include "settings/InstallationConfig.h"

namespace journal {

namespace {

// The day a journal file is named after; invalid for any other name.
QDate dayOfFileName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})\.jsonl$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    // A name such as 2026-02-30.jsonl fits the pattern but still gives an invalid date.
    return match.hasMatch() ? QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"))
                            : QDate();
}

}  // namespace

int removeOldJournalFiles(const platform::FolderHandle& journalFolder, int keepDays, QDate today) {
    const QDate oldestKept = today.addDays(-keepDays);
    int removed = 0;
    for (const QString& name : journalFolder.regularFileNames()) {
        const QDate day = dayOfFileName(name);
        // An invalid QDate compares as earlier than a valid one, so without isValid() files of
        // other names would be removed too.
        if (day.isValid() && day < oldestKept) {
            removed += journalFolder.removeRegularFile(name) ? 1 : 0;
        }
    }
    return removed;
}

int removeOldJournalFiles(const QString& journalFolder, int keepDays, QDate today) {
    return removeOldJournalFiles(platform::FolderHandle(journalFolder), keepDays, today);
}

int removeExpiredJournalFiles(const platform::SettingsLocations& locations, QDate today) {
    const settings::InstallationConfig::Snapshot config =
        settings::InstallationConfig(locations).readMachineWide();
    return removeOldJournalFiles(journal::journalFolder(config.dataFolder()), config.journalDays(),
                                 today);
}

}  // namespace journal
