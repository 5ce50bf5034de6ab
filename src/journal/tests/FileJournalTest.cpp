// The booking journal in real files: one line per step in the file of the local day, written
// whole or not at all while other processes write to the same file and the disk fills up, and
// never through a link.

#include "journal/FileJournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "journal/JournalReport.h"
#include "platform/Clock.h"
#include "support/ApiTestProfile.h"
#include "support/linux/ChildProcess.h"
#include "support/linux/FileOpenCounter.h"
#include "support/linux/FileSizeLimit.h"
#include "transport/JsonReader.h"

namespace {

using journal::JournalBooking;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A clock that stands where a test puts it.
class StandingClock : public platform::Clock {
public:
    QDateTime currentLocalDateTime() const override { return now; }
    std::chrono::milliseconds steadyTime() const override { return {}; }
    QDateTime now{QDate(2026, 12, 16), QTime(12, 0), QTimeZone(3600)};
};

class FileJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile.configure(q("http://127.0.0.1:1/api/"), QString(), q("key"));
        profile.settings().write(settings::Key::system, q(" 12 "));
    }
    QString folder() const { return journal::journalFolder(profile.dataFolder()); }
    QString dayFile(const char* date) const {
        return folder() + QLatin1Char('/') + q(date) + q(".jsonl");
    }
    QByteArray contentOf(const char* date) const {
        QFile file(dayFile(date));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    journal::JournalReport report() const {
        return journal::readJournal(folder(), QDate(2026, 12, 16), QDate(2026, 12, 16));
    }
    static JsonObject step(const char* name) {
        JsonObject line;
        line.add(journal::kStep, q(name));
        return line;
    }
    // The lines of a sale of 10 as the booking core records them.
    static JsonObject reserved(const char* transaction) {
        JsonObject line = step("reserve");
        line.add(journal::kAction, q("sale"));
        line.add(journal::kCard, q("1234567890123456"));
        line.add(journal::kAmount, q("10"));
        line.add(journal::kOutcome, q("reserved"));
        line.add(journal::kTransaction, q(transaction));
        line.add(journal::kBookedAmount, q("10.00"));
        return line;
    }
    static JsonObject committed(const char* transaction) {
        JsonObject line = step("commit");
        line.add(journal::kTransaction, q(transaction));
        line.add(journal::kOutcome, q("committed"));
        line.add(journal::kReference, q("REF-") + q(transaction));
        return line;
    }

    apitest::Profile profile;
    StandingClock clock;
    QStringList failures;
    journal::FileJournal journal{profile.locations(), clock, q("vendaria-retailer"),
                                 [this](const QString& reason) { failures << reason; }};
};

TEST_F(FileJournalTest, WritesOneCompleteLinePerStepIntoTheFileOfTheLocalDay) {
    clock.now = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 58), QTimeZone(3600));
    journal.record(step("check"));
    clock.now = QDateTime(QDate(2026, 12, 17), QTime(0, 0, 1), QTimeZone(3600));
    journal.record(step("commit"));

    const QList<QByteArray> lines = contentOf("2026-12-16").split('\n');
    ASSERT_EQ(lines.size(), 2);  // one line and the end of the file after its newline
    EXPECT_TRUE(lines.at(1).isEmpty());
    const JsonValue line = JSON::parseJson(QString::fromUtf8(lines.at(0)));
    ASSERT_TRUE(line.isObject());
    const JsonObject& members = *line.asObject();
    EXPECT_EQ(members.value(q("time")).toText(), q("2026-12-16T23:59:58+01:00"));
    EXPECT_EQ(members.value(q("system")).toText(), q("12"));
    EXPECT_EQ(members.value(q("program")).toText(), q("vendaria-retailer"));
    EXPECT_FALSE(members.value(q("version")).toText().isEmpty());
    EXPECT_EQ(members.value(q("step")).toText(), q("check"));
    EXPECT_TRUE(QFile::exists(dayFile("2026-12-17")));
    EXPECT_TRUE(failures.isEmpty());
}

// The folder and the system code are read at the first line: the installation config is
// opened once for the lines of a whole booking, and a later change of the system code does not
// split the run's lines.
TEST_F(FileJournalTest, ReadsItsFolderAndSystemOnceForAllItsLines) {
    testsupport::FileOpenCounter config(profile.locations().systemConfigDirs.front() +
                                        q("/Vendaria/terminal.conf"));
    ASSERT_TRUE(config.valid());
    journal.record(step("check"));
    profile.settings().write(settings::Key::system, q("14"));
    journal.record(reserved("T1"));
    journal.record(committed("T1"));

    EXPECT_EQ(config.take(), 1);
    const QList<QByteArray> lines = contentOf("2026-12-16").split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const JsonValue line = JSON::parseJson(QString::fromUtf8(lines.at(i)));
        ASSERT_TRUE(line.isObject());
        EXPECT_EQ(line.asObject()->value(q("system")).toText(), q("12")) << i;
    }
}

TEST_F(FileJournalTest, AFileThatCannotBeWrittenIsReportedOncePerRun) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(q("target"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, dayFile("2026-12-16")));
    journal.record(step("check"));
    journal.record(step("reserve"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(dayFile("2026-12-16")));
    EXPECT_EQ(QFileInfo(target).size(), 0);  // the link was not followed
}

// A journal folder that is a link is refused like a day file that is one, also when root
// books; the data folder above it is the installation's and may be a link.
TEST_F(FileJournalTest, AJournalFolderThatIsALinkIsRefused) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(profile.dataFolder()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder()));
    journal.record(step("check"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(dayFile("2026-12-16")));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "a day file was made in the link's target";
    EXPECT_TRUE(QFileInfo(folder()).isSymLink());
}

TEST_F(FileJournalTest, ADataFolderThatIsALinkIsWrittenTo) {
    const QString disk = profile.root() + q("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QFile::link(disk, profile.dataFolder()));
    journal.record(reserved("T1"));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(disk + q("/journal/2026-12-16.jsonl")));
    EXPECT_EQ(report().bookings.size(), 1);
}

// The disk fills up while vendaria-ctl writes a commit line: the line is not left half written,
// and the terminal's next booking is read whole.
TEST_F(FileJournalTest, ALineThatDoesNotFitLeavesTheJournalAsItWas) {
    journal.record(reserved("T1"));
    const QByteArray before = contentOf("2026-12-16");
    ASSERT_FALSE(before.isEmpty());
    const testsupport::ChildEnding child = testsupport::runInChild([&] {
        QStringList childFailures;
        journal::FileJournal other(profile.locations(), clock, q("vendaria-ctl"),
                                   [&](const QString& reason) { childFailures << reason; });
        testsupport::limitFileSize(rlim_t(before.size() + 40));
        other.record(committed("T1"));
        ::_exit(childFailures.size() == 1 ? 0 : 1);
    });
    EXPECT_EQ(child.exitCode, 0) << "1: no failure reported; 3: no size limit. "
                                 << child.standardError;
    EXPECT_EQ(contentOf("2026-12-16").toStdString(), before.toStdString());

    journal.record(reserved("T2"));
    journal.record(committed("T2"));
    const journal::JournalReport read = report();
    EXPECT_TRUE(read.warnings.isEmpty()) << read.warnings.join(u'\n').toStdString();
    ASSERT_EQ(read.bookings.size(), 2);
    EXPECT_EQ(read.bookings.at(0).outcome, journal::JournalBooking::Outcome::Unfinished);
    EXPECT_EQ(read.bookings.at(1).transaction, q("T2"));
    EXPECT_EQ(read.bookings.at(1).action, q("sale"));
    EXPECT_EQ(read.bookings.at(1).outcome, journal::JournalBooking::Outcome::Booked);
    EXPECT_TRUE(failures.isEmpty());
}

// A process that died while writing left half a line: that line alone is skipped, and the
// booking written after it is read whole.
TEST_F(FileJournalTest, AHalfLineOfAWriterThatDiedCostsNoFurtherLine) {
    journal.record(reserved("T1"));
    const QByteArray whole =
        journal::FileJournal::line(committed("T1"), clock.now, q("12"), q("vendaria-ctl"));
    QFile file(dayFile("2026-12-16"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(whole.left(whole.size() / 2));
    file.close();

    journal.record(reserved("T2"));
    journal.record(committed("T2"));
    const journal::JournalReport read = report();
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings.front().startsWith(q("Zeile 2 in ")))
        << read.warnings.front().toStdString();
    ASSERT_EQ(read.bookings.size(), 2);
    EXPECT_EQ(read.bookings.at(1).transaction, q("T2"));
    EXPECT_EQ(read.bookings.at(1).action, q("sale"));
    EXPECT_EQ(read.bookings.at(1).outcome, journal::JournalBooking::Outcome::Booked);
    EXPECT_TRUE(contentOf("2026-12-16").contains(whole.left(whole.size() / 2) + '\n'))
        << "the half line's bytes were not kept";
}

}  // namespace
