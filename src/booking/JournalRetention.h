#pragma once

#include <QDate>
#include <QString>

// How long the booking journal's files stay.
namespace booking {

// Removes from the journal folder the files YYYY-MM-DD.jsonl of the days more than keepDays
// days before today (with keepDays 400 the file of today - 400 stays, that of today - 401 goes).
// Only regular files of that name are touched; a link is never followed nor removed, and a
// folder that is itself a link is left alone. Returns how many files were removed.
int removeOldJournalFiles(const QString& journalFolder, int keepDays, QDate today);

}  // namespace booking
