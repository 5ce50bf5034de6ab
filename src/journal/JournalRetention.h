#pragma once

#include <QDate>
#include <QString>

#include "platform/FolderHandle.h"
#include "platform/SettingsLocations.h"

// How long the booking journal's files stay.
namespace journal {

// Removes from the opened journal folder the files YYYY-MM-DD.jsonl of the days more than
// keepDays days before today (with keepDays 400 the file of today - 400 stays, that of
// today - 401 goes). Only regular files of that name are touched; a link is never followed nor
// removed. Everything happens in the folder that was opened, whatever stands at its path by
// now. Returns how many files were removed.
int removeOldJournalFiles(const platform::FolderHandle& journalFolder, int keepDays, QDate today);

// The same for the folder at journalFolder, opened once; a folder that is itself a link is
// left alone.
int removeOldJournalFiles(const QString& journalFolder, int keepDays, QDate today);

// The start-up's removal: the keeping time and the data folder come from the machine-wide
// installation config alone, so that a user's own config can neither shorten the shop's keeping
// time nor point the removal at another folder.
int removeExpiredJournalFiles(const platform::SettingsLocations& locations, QDate today);

}  // namespace journal
