#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace journal {
struct JournalReport;
}  // namespace journal

namespace booking {
struct SettleTally;
}  // namespace booking

// vendaria-ctl journal: the booking journal's report of a day or of several days, as text, as
// CSV, or on the receipt printer.
namespace ctl {

struct JournalRequest {
    QDate from;
    QDate to;
    bool csv = false;
    bool print = false;
    bool settle = false;  // the service is asked about each uncertain booking first
};

// Whether the arguments (without the program name) are a journal command, valid or not.
bool isJournal(const QStringList& arguments);

// journal [DATE | --from DATE --to DATE] [--csv] [--print] [--settle], DATE as YYYY-MM-DD, no
// date: today.
// nullopt for anything else, a range that ends before it starts, or --csv with --print.
std::optional<JournalRequest> parseJournal(const QStringList& arguments, QDate today);

// Prints the report on the receipt printer; "" when it came out, else why not.
using JournalPrinter = std::function<QString(const journal::JournalReport& report)>;

// Asks the service about each uncertain booking of the report and records those it has.
using JournalSettler = std::function<booking::SettleTally(const journal::JournalReport& report)>;
// Receives standard output piece by piece, so that a long report is never held whole.
using OutputSink = std::function<void(const QByteArray& bytes)>;

struct JournalOutput {
    QString err;  // standard error: skipped lines, unreadable files, a printing failure
    int exitCode = 0;
};

// The report of the journal files in the folder, read again after settling when asked to, written
// to out: exit code 1 when a file could not be read or printing failed, else 0.
JournalOutput runJournal(const JournalRequest& request, const QString& journalFolder,
                         const JournalPrinter& print, const OutputSink& out,
                         const JournalSettler& settle = {});

// What settling found, for standard error.
QString settledText(const booking::SettleTally& tally);

}  // namespace ctl
