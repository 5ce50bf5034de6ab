#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "money/Decimal.h"

// What the booking journal (Journal.h) says about the bookings of some days: its lines joined
// into bookings, each with its outcome, and the totals, as the shop's daily report shows them.
namespace journal {

// One booking of the journal: a reservation with its commit lines, a refused reservation, or
// commit lines whose reservation lies outside the days read.
struct JournalBooking {
    enum class Outcome {
        Booked,     // a commit line "committed"
        Uncertain,  // none "committed"; a commit line "no answer", or the last one "sent"
        Refused,    // the reservation refused, or a commit line "refused" and the others
                    // answered
        Unfinished  // reserved, no commit line
    };

    QDateTime time;       // of its first line, in the offset the line was written with
    QString action;       // "sale", "redemption", or "" when no line of the days read says
    QString card;         // "" when no line says
    Decimal amount;       // the booked amount, else the amount chosen
    QString transaction;  // "" for a refused reservation
    QString reference;    // of the committed line
    Outcome outcome = Outcome::Unfinished;
};

struct JournalTotals {
    int sold = 0;
    Decimal soldSum;
    int redeemed = 0;
    Decimal redeemedSum;
    int refused = 0;
    int unfinished = 0;
    int uncertain = 0;
};

struct JournalReport {
    QDate from;
    QDate to;
    QList<JournalBooking> bookings;  // in the order of their first line
    JournalTotals totals;
    QStringList warnings;  // lines skipped, each naming file and line
    QStringList failures;  // files that exist but could not be read
};

// The bounds of what is read of a day's file: far more than years of a busy till.
inline constexpr qint64 kMaxJournalFileSize = 256 * 1024 * 1024;
inline constexpr qsizetype kMaxJournalLineLength = 64 * 1024;

// The name of a day's journal file: YYYY-MM-DD.jsonl.
QString journalFileName(QDate day);
// The journal file of a day in the journal folder: FOLDER/YYYY-MM-DD.jsonl.
QString journalFile(const QString& journalFolder, QDate day);

// Reads the journal files of the days from..to (a missing file is a day without bookings),
// line by line, so that memory follows the bookings found and not the files' size. Only
// regular files are read, never through a link in the place of a file or of the folder;
// anything else there is a failure. A line that is not a journal line by the line table, such
// as a line cut off by a crash or one with a member of the wrong type, is skipped with a
// warning naming file and line (a hundred a file, then their number); so is a line longer than
// kMaxJournalLineLength. Of a file larger than kMaxJournalFileSize only that much is read, and
// a warning says from which line on the rest is left out.
JournalReport readJournal(const QString& journalFolder, QDate from, QDate to);

// The outcome as the report names it: "gebucht", "ungewiss", "abgelehnt",
// "nicht abgeschlossen".
QString outcomeText(JournalBooking::Outcome outcome);

// The text of a field of the journal (a card, a reference, a transaction) as every form of the
// report shows it: each control character (C0, DEL, C1) replaced by U+FFFD, so that what a line
// of the journal says can neither begin a line of its own nor move a terminal's cursor, clear
// its screen or command a printer.
QString journalFieldText(const QString& text);

// Receives a report piece by piece, in order, so that a long report is never held whole.
using TextSink = std::function<void(const QString& piece)>;
using BytesSink = std::function<void(const QByteArray& piece)>;

// The report as text: a line per booking (grouped by day), the totals, and for every uncertain
// booking what the shop can do to learn whether the service stored it.
void writeJournalText(const JournalReport& report, const TextSink& write);
// writeJournalText's pieces in one.
QString formatJournalText(const JournalReport& report);

// The report for the serial receipt printer's narrow paper: the same bookings, totals and
// uncertain bookings in lines of at most 32 characters (a booking reference or a card number
// longer than the line may run over).
QString formatJournalSlip(const JournalReport& report);

// The booking lines for a spreadsheet: UTF-8 with BOM, a header row, ";" between fields,
// decimal comma, CR LF line ends. Every field is quoted, and one that a spreadsheet would
// take for a formula starts with an apostrophe.
void writeJournalCsv(const JournalReport& report, const BytesSink& write);
// writeJournalCsv's pieces in one.
QByteArray formatJournalCsv(const JournalReport& report);

}  // namespace journal
