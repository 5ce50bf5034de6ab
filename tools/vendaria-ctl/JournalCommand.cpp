#include "vendaria-ctl/JournalCommand.h"

#include "booking/Settling.h"
#include "journal/JournalReport.h"

namespace ctl {

namespace {

const QString kCsvOption = QStringLiteral("--csv");
const QString kPrintOption = QStringLiteral("--print");
const QString kSettleOption = QStringLiteral("--settle");
const QString kFromOption = QStringLiteral("--from");
const QString kToOption = QStringLiteral("--to");

// YYYY-MM-DD and nothing else.
QDate dateOf(const QString& text) {
    return text.size() == 10 ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
}

// Takes one option or date at position i; false when it is not allowed there.
bool takeArgument(const QStringList& arguments, qsizetype& i, JournalRequest& request,
                  bool& dateGiven) {
    const QString& argument = arguments.at(i);
    if (argument == kCsvOption || argument == kPrintOption || argument == kSettleOption) {
        bool& flag = argument == kCsvOption     ? request.csv
                     : argument == kPrintOption ? request.print
                                                : request.settle;
        const bool first = !flag;
        flag = true;
        return first;
    }
    if (argument == kFromOption || argument == kToOption) {
        QDate& date = argument == kFromOption ? request.from : request.to;
        if (date.isValid() || i + 1 >= arguments.size()) {
            return false;
        }
        date = dateOf(arguments.at(++i));
        return date.isValid();
    }
    if (dateGiven || request.from.isValid() || request.to.isValid()) {
        return false;
    }
    dateGiven = true;
    request.from = request.to = dateOf(argument);
    return request.from.isValid();
}

QString linesOf(const QStringList& messages) {
    QString text;
    for (const QString& message : messages) {
        text += message + u'\n';
    }
    return text;
}

}  // namespace

bool isJournal(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.front() == QLatin1String("journal");
}

std::optional<JournalRequest> parseJournal(const QStringList& arguments, QDate today) {
    if (!isJournal(arguments)) {
        return std::nullopt;
    }
    JournalRequest request;
    bool dateGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!takeArgument(arguments, i, request, dateGiven)) {
            return std::nullopt;
        }
    }
    if (!dateGiven && request.from.isValid() != request.to.isValid()) {
        return std::nullopt;
    }
    if (!request.from.isValid()) {
        request.from = request.to = today;
    }
    if (request.to < request.from || (request.csv && request.print)) {
        return std::nullopt;
    }
    return request;
}

QString settledText(const booking::SettleTally& tally) {
    return QStringLiteral(
               "Ungewisse Buchungen beim Dienst erfragt: %1; davon gespeichert, jetzt gebucht: "
               "%2.\n")
        .arg(tally.asked)
        .arg(tally.stored);
}

JournalOutput runJournal(const JournalRequest& request, const QString& journalFolder,
                         const JournalPrinter& print, const OutputSink& out,
                         const JournalSettler& settle) {
    journal::JournalReport report = journal::readJournal(journalFolder, request.from, request.to);
    JournalOutput output;
    if (request.settle && settle) {
        output.err = settledText(settle(report));
        report = journal::readJournal(journalFolder, request.from, request.to);
    }
    output.err += linesOf(report.warnings) + linesOf(report.failures);
    output.exitCode = report.failures.isEmpty() ? 0 : 1;
    if (request.csv) {
        journal::writeJournalCsv(report, out);
        return output;
    }
    if (!request.print) {
        journal::writeJournalText(report, [&out](const QString& piece) { out(piece.toUtf8()); });
        return output;
    }
    const QString failure = print(report);
    if (!failure.isEmpty()) {
        output.err += QStringLiteral("Drucken fehlgeschlagen: ") + failure + u'\n';
        output.exitCode = 1;
        return output;
    }
    out(QStringLiteral("Das Journal wurde gedruckt.\n").toUtf8());
    return output;
}

}  // namespace ctl
