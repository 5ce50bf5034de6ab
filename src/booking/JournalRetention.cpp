#include "booking/JournalRetention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace booking {

namespace {

// The day a journal file is named after; invalid for any other name.
QDate dayOfFileName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})\.jsonl$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"))
                            : QDate();
}

}  // namespace

int removeOldJournalFiles(const QString& journalFolder, int keepDays, QDate today) {
    if (QFileInfo(journalFolder).isSymLink()) {
        return 0;
    }
    const QDate oldestKept = today.addDays(-keepDays);
    int removed = 0;
    const QFileInfoList entries =
        QDir(journalFolder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QDate day = dayOfFileName(entry.fileName());
        if (!day.isValid() || day >= oldestKept || entry.isSymLink() || !entry.isFile()) {
            continue;
        }
        removed += QFile::remove(entry.filePath()) ? 1 : 0;
    }
    return removed;
}

}  // namespace booking
