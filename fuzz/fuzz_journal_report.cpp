// Fuzz target of the booking journal's reader and its report. The bytes are split by the line
// reader under several bounds, and each split is checked against the bytes themselves; then
// they are a day's journal file, read by readJournal and shown as text, slip and CSV. For any
// bytes: no amount and no sum is negative; the text and the slip have one totals block and no
// control character but their line ends; the CSV has a row per booking, every field quoted, none
// starting as a formula, and no control character but its row ends.
#include <QBuffer>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "journal/JournalLineReader.h"
#include "journal/JournalReport.h"

namespace {

const QDate kDay(2026, 12, 16);

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, qUtf8Printable(detail.left(2000)));
    std::abort();
}

// The lines the reader must give: the bytes' LF-separated pieces (the last one only when it is
// not empty), of the first maxBytes alone, and then only those ended within them, when the bytes
// are longer.
QByteArrayList expectedLines(const QByteArray& bytes, qint64 maxBytes) {
    const bool cut = bytes.size() > maxBytes;
    const QByteArray read = cut ? bytes.first(maxBytes) : bytes;
    QByteArrayList lines = read.split('\n');
    if (cut || lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

void checkLineReader(const QByteArray& bytes, qint64 maxBytes, qsizetype maxLineLength) {
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    journal::JournalLineReader reader(device, maxBytes, maxLineLength);
    const QByteArrayList expected = expectedLines(bytes, maxBytes);
    qsizetype index = 0;
    while (const auto line = reader.next()) {
        if (index >= expected.size() || line->number != index + 1) {
            fail("the reader gave a line too many or out of order", QString::number(index));
        }
        const QByteArray& piece = expected.at(index++);
        const bool tooLong = piece.size() > maxLineLength;
        if (line->tooLong != tooLong || line->text != (tooLong ? QByteArray() : piece)) {
            fail("a line differs from its bytes", QString::fromLatin1(piece.toHex()));
        }
    }
    if (index != expected.size() || reader.failed()) {
        fail("the reader left lines out", QString::number(index));
    }
    if (reader.stoppedAtBound() != (bytes.size() > maxBytes)) {
        fail("the reader stopped at the bound or not when it should", QString::number(maxBytes));
    }
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// Lines ended by lineEnd, without any other control character, and one "Summen" line.
void checkShown(const QString& text, const QString& lineEnd, const char* form) {
    const QStringList lines = text.split(lineEnd);
    for (const QString& line : lines) {
        if (std::any_of(line.begin(), line.end(), isControl)) {
            fail("a control character is shown", QString::fromLatin1(form) + u'\n' + line);
        }
    }
    if (lineEnd == QStringLiteral("\n") && lines.count(QStringLiteral("Summen")) != 1) {
        fail("not one totals block", QString::fromLatin1(form) + u'\n' + text);
    }
}

// The position of the quote that closes the field opened at open; -1 when none does.
qsizetype closingQuote(const QString& row, qsizetype open) {
    for (qsizetype i = open + 1; i < row.size(); ++i) {
        if (row.at(i) != u'"') {
            continue;
        }
        if (i + 1 >= row.size() || row.at(i + 1) != u'"') {
            return i;
        }
        ++i;  // a doubled quote stands for one
    }
    return -1;
}

// A row of quoted fields between ";", none starting as a formula.
void checkCsvRow(const QString& row) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    qsizetype open = 0;
    for (;;) {
        if (open >= row.size() || row.at(open) != u'"') {
            fail("a CSV field is not quoted", row);
        }
        if (open + 1 < row.size() && kFormulaStarts.contains(row.at(open + 1))) {
            fail("a CSV field starts as a formula", row);
        }
        const qsizetype close = closingQuote(row, open);
        if (close < 0) {
            fail("a CSV field is not closed", row);
        }
        if (close + 1 == row.size()) {
            return;
        }
        if (row.at(close + 1) != u';') {
            fail("a CSV field runs on past its closing quote", row);
        }
        open = close + 2;
    }
}

void checkCsv(const QByteArray& csv, const journal::JournalReport& report) {
    if (!csv.startsWith("\xEF\xBB\xBF") || !csv.endsWith("\r\n")) {
        fail("the CSV lacks its BOM or its last row end", QString::fromUtf8(csv));
    }
    const QString text = QString::fromUtf8(csv.mid(3));
    checkShown(text, QStringLiteral("\r\n"), "CSV");
    const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (rows.size() != report.bookings.size() + 1) {
        fail("not a CSV row per booking", text);
    }
    for (const QString& row : rows) {
        checkCsvRow(row);
    }
}

void checkReport(const journal::JournalReport& report) {
    for (const journal::JournalBooking& booking : report.bookings) {
        if (booking.amount.isNegative()) {
            fail("a negative amount", booking.amount.toString());
        }
    }
    if (report.totals.soldSum.isNegative() || report.totals.redeemedSum.isNegative()) {
        fail("a negative sum", report.totals.soldSum.toString());
    }
    if (report.warnings.size() > 102 || !report.failures.isEmpty()) {
        fail("too many warnings, or a failure", report.failures.join(u'\n'));
    }
    checkShown(journal::formatJournalText(report), QStringLiteral("\n"), "text");
    checkShown(journal::formatJournalSlip(report), QStringLiteral("\n"), "slip");
    checkCsv(journal::formatJournalCsv(report), report);
}

// One folder for the whole run, in memory where the system has a folder there. Each input is
// the day's file in it, made anew: a file cut back to nothing is flushed to the disk on closing
// by some file systems, which would make every run wait for the disk.
QString dayFolder() {
    static const QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                           ? QStringLiteral("/dev/shm")
                                           : QDir::tempPath()) +
                                      QStringLiteral("/fuzz-journal-XXXXXX"));
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto& [maxBytes, maxLineLength] : {std::pair<qint64, qsizetype>{qint64(size), 1},
                                                  {qint64(size), 7},
                                                  {qint64(size) / 2, 64},
                                                  {qint64(size) + 1, 65536}}) {
        checkLineReader(bytes, maxBytes, maxLineLength);
    }

    const QString folder = dayFolder();
    QFile file(journal::journalFile(folder, kDay));
    QFile::remove(file.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size()) {
        fail("the day file cannot be written", file.fileName());
    }
    file.close();
    checkReport(journal::readJournal(folder, kDay, kDay));
    return 0;
}
