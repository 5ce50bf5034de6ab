#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace booking {
struct JournalReport;
}

// vendaria-ctl journal: the booking journal's report of a day or of several days, as text, as
// CSV, or on the receipt printer.
namespace ctl {

struct JournalRequest {
    QDate from;
    QDate to;
    bool csv = false;
    bool print = false;
};

// Whether the arguments (without the program name) are a journal command, valid or not.
bool isJournal(const QStringList& arguments);

// journal [DATE | --from DATE --to DATE] [--csv] [--print], DATE as YYYY-MM-DD, no date: today.
// nullopt for anything else, a range that ends before it starts, or --csv with --print.
std::optional<JournalRequest> parseJournal(const QStringList& arguments, QDate today);

// Prints the report on the receipt printer; "" when it came out, else why not.
using JournalPrinter = std::function<QString(const booking::JournalReport& report)>;

// Receives standard output piece by piece, so that a long report is never held whole.
using OutputSink = std::function<void(const QByteArray& bytes)>;

struct JournalOutput {
    QString err;  // standard error: skipped lines, unreadable files, a printing failure
    int exitCode = 0;
};

// The report of the journal files in the folder, written to out: exit code 1 when a file could
// not be read or printing failed, else 0.
JournalOutput runJournal(const JournalRequest& request, const QString& journalFolder,
                         const JournalPrinter& print, const OutputSink& out);

}  // namespace ctl
