// The journal's reader on real files: a line that keeps the journal's line table is joined into
// its booking, any other line is skipped with a warning naming file and line; only regular files
// are read, never through a link, within a bound on a file's size and on a line's length.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "journal/JournalLine.h"
#include "journal/JournalLineReader.h"
#include "journal/JournalReport.h"
#include "journal/tests/HostileJournalLines.h"
#include "support/linux/Fifo.h"

namespace {

using journal::JournalReport;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// One day serves as both the first and the last day of each read, and the times in the lines below
// fall on it.
const QDate kDay(2026, 12, 16);

// The amount goes into bookedAmount; the requested amount stays "0". The tail lands inside the
// object just before the closing brace, so it has to bring its own leading comma.
QByteArray reserved(const char* transaction, const char* amount, const QByteArray& tail = {}) {
    return QByteArray(R"({"time":"2026-12-16T09:00:00+01:00","step":"reserve","action":"sale",)"
                      R"("card":"1000000000000001","amount":"0","outcome":"reserved",)"
                      R"("transaction":")") +
           transaction + R"(","bookedAmount":")" + amount + '"' + tail + '}';
}

// The commit carries only the transaction, not the action or the amount: those have to come from
// the reserve line with the same transaction.
QByteArray committed(const char* transaction) {
    return QByteArray(R"({"time":"2026-12-16T09:00:05+01:00","step":"commit","transaction":")") +
           transaction + R"(","outcome":"committed","reference":"R-1"})";
}

class JournalReaderTest : public testing::Test {
protected:
    // The folder exists before each test but holds no day file yet, so a test can write one or put
    // something else at its path.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    QString folder() const { return m_dir.path() + q("/journal"); }
    QString dayFile() const { return journal::journalFile(folder(), kDay); }

    // Replaces the whole file and ends each line with a newline, so the entry at index i is line i
    // + 1 in the warnings. A failed assertion leaves only this helper, not the test that called
    // it.
    void writeDay(const QList<QByteArray>& lines) const {
        QFile file(dayFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArrayList(lines).join('\n') + '\n');
    }

    journal::JournalReport read() const { return journal::readJournal(folder(), kDay, kDay); }

    // The exact warning for one skipped line; the number counts from 1.
    QString skipped(int line) const {
        return QStringLiteral(
                   "Zeile %1 in %2 ist keine vollständige Journalzeile und wurde übersprungen.")
            .arg(line)
            .arg(dayFile());
    }

    // Keeps the report's order, so comparing the list also checks the order and number of the
    // bookings.
    static QStringList transactionsOf(const journal::JournalReport& report) {
        QStringList transactions;
        for (const journal::JournalBooking& booking : report.bookings) {
            transactions.append(booking.transaction);
        }
        return transactions;
    }

    QTemporaryDir m_dir;
};

// ---- lines that are no step by the line table ----

class HostileLine : public JournalReaderTest,
                    public testing::WithParamInterface<journaltest::HostileLine> {};

TEST_P(HostileLine, IsSkippedWithAWarningAndTheBookingsAroundItStay) {
    writeDay({reserved("A-1", "10.00"), committed("A-1"), GetParam().line, reserved("B-1", "5"),
              committed("B-1")});

    const journal::JournalReport report = read();

    // Asks the line parser directly as well, so a failure shows whether the line was accepted
    // there or mishandled while joining.
    EXPECT_FALSE(journal::journalLine(GetParam().line).has_value());
    EXPECT_EQ(transactionsOf(report), (QStringList{q("A-1"), q("B-1")}));
    EXPECT_EQ(report.totals.sold, 2);
    EXPECT_EQ(report.totals.soldSum.toString(), q("15"));
    EXPECT_EQ(report.warnings, QStringList{skipped(3)});
    EXPECT_TRUE(report.failures.isEmpty());
}

// GoogleTest needs each name to be unique and made of letters, digits and underscores, so a new
// hostile line needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Lines, HostileLine, testing::ValuesIn(journaltest::hostileJournalLines()),
                         [](const auto& info) { return info.param.name; });

// The lines the hostile ones are made from keep the table: what makes them hostile is the one
// member changed.
TEST(JournalLineTable, EveryOutcomeOfEveryStepWithValidMembersIsALine) {
    // If validLine() itself broke the table, the hostile cases would be refused for the wrong
    // reason and would still pass.
    for (const journal::StepRule& rule : journal::lineTable()) {
        for (const QString& outcome : rule.outcomes) {
            const QByteArray line = journaltest::written(journaltest::validLine(rule, outcome));
            EXPECT_TRUE(journal::journalLine(line).has_value()) << line.toStdString();
        }
    }
}

TEST(JournalLineTable, OptionalMembersMayBeAbsentOrEmptyAndUnknownOnesArePassedOver) {
    // An empty bookedAmount is accepted here although isAmountText() refuses an empty text: an
    // optional member left empty is not checked as an amount. Blanks around the object do no harm
    // either.
    for (const char* line : {
             R"({"step":"reserve","outcome":"refused","action":"sale","message":"gesperrt"})",
             R"({"step":"reserve","outcome":"reserved","transaction":"T-1","bookedAmount":""})",
             R"({"step":"commit","outcome":"committed","transaction":"T-1","later":[1,{}]})",
             R"({"step":"check","outcome":"unusable"})",
             R"(  {"step":"receipt","outcome":"failed","transaction":"T-1"}  )",
         }) {
        EXPECT_TRUE(journal::journalLine(line).has_value()) << line;
    }
}

TEST(JournalLineTable, AnAmountIsTheTextOfANonNegativeDecimal) {
    // The last value is the largest one accepted; the same number plus one is in the refused list
    // below.
    for (const char* text : {"0", "7.50", "12", "0.01", "79228162514264337593543950335"}) {
        EXPECT_TRUE(journal::isAmountText(q(text))) << text;
    }
    // The last text is 12 in Arabic-Indic digits: only ASCII digits count. A minus sign is refused
    // even before zero.
    for (const char* text : {"", "-1", "-0", "+1", "1e3", ".5", "5.", "1,5", " 1", "1 ", "1.2.3",
                             "0x10", "79228162514264337593543950336", "١٢"}) {
        EXPECT_FALSE(journal::isAmountText(q(text))) << text;
    }
}

TEST_F(JournalReaderTest, ManySkippedLinesGiveAHundredWarningsAndTheirNumber) {
    QList<QByteArray> lines{reserved("A-1", "10"), committed("A-1")};
    // The bad lines are 3 to 152. The first hundred, 3 to 102, get a warning each, and one closing
    // warning counts the other 50, which makes 101.
    for (int i = 0; i < 150; ++i) {
        lines.append(R"({"step":"reserve","outcome":"reserved","transaction":[1]})");
    }
    writeDay(lines);

    const journal::JournalReport report = read();

    ASSERT_EQ(report.warnings.size(), 101);
    EXPECT_EQ(report.warnings.front(), skipped(3));
    EXPECT_EQ(report.warnings.at(99), skipped(102));
    EXPECT_EQ(report.warnings.last(),
              QStringLiteral("50 weitere Zeilen in %1 wurden ebenso übersprungen.").arg(dayFile()));
    EXPECT_EQ(transactionsOf(report), QStringList{q("A-1")});
}

// ---- what stands in a day file's place ----

struct PlantedCase {
    const char* name;
    // Puts the entry at the day file's path. A plain function pointer is enough because the
    // lambdas below capture nothing.
    void (*plant)(const QString& dayFile);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PlantedCase& c, std::ostream* os) {
    *os << c.name;
}

class PlantedDayFile : public JournalReaderTest, public testing::WithParamInterface<PlantedCase> {};

// A file with a booking, which a link may lead to.
void writeBookingTo(const QString& path) {
    // The file is closed when the function returns, so the booking is on disk before a link to it
    // is read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reserved("X-1", "10") + '\n' + committed("X-1") + '\n');
}

// Where a link leads to a booking, following it would bring X-1 into the report; /dev/zero would
// deliver zeros without end. All the cases must give the same single failure and no booking.
TEST_P(PlantedDayFile, IsAFailureAndNothingIsReadThroughIt) {
    GetParam().plant(dayFile());

    const journal::JournalReport report = read();

    EXPECT_TRUE(report.bookings.isEmpty());
    EXPECT_EQ(report.failures,
              QStringList{QStringLiteral("Die Datei %1 kann nicht gelesen werden: sie ist keine "
                                         "reguläre Datei (sondern etwa eine Verknüpfung, ein "
                                         "FIFO oder ein Gerät), oder ihr Ordner ist eine "
                                         "Verknüpfung")
                              .arg(dayFile())});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedDayFile,
    testing::Values(
        PlantedCase{"Fifo", [](const QString& day) { ASSERT_TRUE(testsupport::makeFifo(day)); }},
        PlantedCase{"LinkToDevZero",
                    [](const QString& day) { ASSERT_TRUE(QFile::link(q("/dev/zero"), day)); }},
        PlantedCase{"LinkToAnotherFile",
                    [](const QString& day) {
                        // The target is a regular file with a readable booking, so only the link
                        // itself can be the reason for the refusal.
                        writeBookingTo(day + q(".other"));
                        ASSERT_TRUE(QFile::link(day + q(".other"), day));
                    }},
        PlantedCase{"Folder", [](const QString& day) { ASSERT_TRUE(QDir().mkpath(day)); }},
        // The journal folder a link to a folder that holds the day's file.
        PlantedCase{"FolderIsALink",
                    [](const QString& day) {
                        const QFileInfo info(day);
                        const QString real = info.absolutePath() + q(".real");
                        // The folder has to move away first, since the link takes its old path.
                        // The day's file is then a regular file still reachable under the usual
                        // path, and only the folder above it is a link.
                        ASSERT_TRUE(QDir().rename(info.absolutePath(), real));
                        writeBookingTo(real + u'/' + info.fileName());
                        ASSERT_TRUE(QFile::link(real, info.absolutePath()));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalReaderTest, AMissingFileOrFolderIsADayWithoutBookings) {
    // First the folder is there without the day's file, then the folder is gone too; neither
    // counts as a failure.
    EXPECT_TRUE(read().failures.isEmpty());
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    const journal::JournalReport report = read();
    EXPECT_TRUE(report.failures.isEmpty());
    EXPECT_TRUE(report.bookings.isEmpty());
}

// ---- the bounds ----

TEST_F(JournalReaderTest, ALineLongerThanItsBoundIsSkippedAndOneOfItsLengthIsRead) {
    // The tail leaves the message text open, so the brace that reserved() appends becomes the
    // message's first character.
    const QByteArray prefix = reserved("B-1", "5", R"(,"message":")");
    // The 2 taken off is for the closing quote and brace, which brings the line to exactly the
    // bound.
    const QByteArray longest =
        prefix + QByteArray(journal::kMaxJournalLineLength - prefix.size() - 2, 'x') + "\"}";
    ASSERT_EQ(longest.size(), journal::kMaxJournalLineLength);
    writeDay({reserved("A-1", "10"), committed("A-1"),
              QByteArray(journal::kMaxJournalLineLength + 1, 'x'), longest, committed("B-1")});

    const journal::JournalReport report = read();

    EXPECT_EQ(transactionsOf(report), (QStringList{q("A-1"), q("B-1")}));
    EXPECT_EQ(report.warnings,
              QStringList{QStringLiteral("Zeile 3 in %1 ist länger als 64 KiB und wurde "
                                         "übersprungen.")
                              .arg(dayFile())});
}

// A file past its bound (sparse: the hole reads as zeros) is read up to the bound; what lies
// beyond, here a booking, is left out, and the warning says from which line on.
TEST_F(JournalReaderTest, OfAFileLargerThanItsBoundOnlyTheBoundIsRead) {
    writeDay({reserved("A-1", "10"), committed("A-1")});
    // The leading newline ends the line of zeros, so C-1 would be read as a proper booking if the
    // reader went past the bound.
    const QByteArray beyond = '\n' + reserved("C-1", "99") + '\n' + committed("C-1") + '\n';
    {
        // The inner scope closes the file, so its full size is on disk before it is measured
        // below. ReadWrite keeps the two lines already there, where WriteOnly alone would empty
        // the file.
        QFile file(dayFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(journal::kMaxJournalFileSize + 100));
        ASSERT_EQ(file.write(beyond), beyond.size());
    }
    // This comes to 100 bytes of hole plus the size of the text beyond.
    const qint64 rest = QFileInfo(dayFile()).size() - journal::kMaxJournalFileSize;

    const journal::JournalReport report = read();

    EXPECT_EQ(transactionsOf(report), QStringList{q("A-1")});
    EXPECT_EQ(report.warnings,
              QStringList{QStringLiteral("Die Datei %1 ist größer als 256 MiB; gelesen wurden nur "
                                         "ihre ersten 256 MiB, ab Zeile 3 fehlt der Rest (%2 "
                                         "Bytes).")
                              .arg(dayFile())
                              .arg(rest)});
    EXPECT_TRUE(report.failures.isEmpty());
}

// ---- the line reader ----

struct LineCase {
    const char* name;
    QByteArray bytes;
    // Counts all bytes read, line ends included, while maxLineLength counts a line without its
    // newline.
    qint64 maxBytes;
    qsizetype maxLineLength;
    std::vector<QByteArray> lines;  // "<long>" for a line too long
    // True only if bytes were left unread at the bound, not when the input ends exactly there.
    bool stoppedAtBound;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineReader : public testing::TestWithParam<LineCase> {};

TEST_P(LineReader, SplitsWithinItsBounds) {
    // QBuffer needs a byte array it may write to, and the parameter is const; the copy has to
    // outlive the device.
    QByteArray bytes = GetParam().bytes;
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    journal::JournalLineReader reader(device, GetParam().maxBytes, GetParam().maxLineLength);

    std::vector<QByteArray> lines;
    qint64 number = 0;
    while (const auto line = reader.next()) {
        // Numbers run from 1 without gaps; a line that is too long uses up its number too, so
        // later warnings still name the right line.
        EXPECT_EQ(line->number, ++number);
        // A line that is too long comes without text, not with a shortened one that might be taken
        // for the whole.
        EXPECT_TRUE(!line->tooLong || line->text.isEmpty());
        lines.push_back(line->tooLong ? QByteArray("<long>") : line->text);
    }

    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(reader.stoppedAtBound(), GetParam().stoppedAtBound);
    // One past the last line delivered. In ByteBoundMidLine that is 2, the number of the line the
    // bound cut.
    EXPECT_EQ(reader.nextNumber(), number + 1);
    EXPECT_FALSE(reader.failed());
}

// Far above the size of any case here, so the byte bound plays no part where it is used.
const qint64 kAll = 1 << 30;
const QByteArray kChunkAndMore(100000, 'x');  // longer than the reader's chunk

// With "abc\ndef\n", 8 bytes in all, a bound of 4 stops right after the first newline with bytes
// left, and a bound of 8 takes everything and does not count as stopped. With 6 bytes of
// "abc\ndefgh\n" the piece "de" is dropped, not delivered as a line. A newline at the very end
// starts no further line, but a last line without one still counts. With a length of 4, "abcd"
// fits and "abcde" is too long, and the line after it is read normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReader,
    testing::Values(
        LineCase{"Nothing", "", kAll, 10, {}, false},
        LineCase{"LastLineWithoutItsEnd", "a\nb", kAll, 10, {"a", "b"}, false},
        LineCase{"EmptyLinesCount", "\n\na\n", kAll, 10, {"", "", "a"}, false},
        LineCase{"LineOfTheBoundAndOneMore",
                 "abcd\nabcde\nx\n",
                 kAll,
                 4,
                 {"abcd", "<long>", "x"},
                 false},
        LineCase{"LongLastLine", "a\nabcde", kAll, 4, {"a", "<long>"}, false},
        LineCase{"ByteBoundMidLine", "abc\ndefgh\n", 6, 10, {"abc"}, true},
        LineCase{"ByteBoundAfterALineEnd", "abc\ndef\n", 4, 10, {"abc"}, true},
        LineCase{"ByteBoundAtTheEnd", "abc\ndef\n", 8, 10, {"abc", "def"}, false},
        LineCase{
            "LineOverChunks", kChunkAndMore + "\ny", kAll, 200000, {kChunkAndMore, "y"}, false},
        LineCase{"LongLineOverChunks",
                 "a\n" + kChunkAndMore + "\ny\n",
                 kAll,
                 10,
                 {"a", "<long>", "y"},
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
