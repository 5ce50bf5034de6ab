// The terminal's journal: its lines in the journal files, and in the status file whether each
// was written and whether the latest receipt came out.

#include "journal/StatusJournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "journal/Journal.h"
#include "service/TerminalStatus.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/ApiTestProfile.h"

namespace {

using service::RecordedStatus;
using service::TerminalStatus;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

QDateTime at(int hour, int minute) {
    // A fixed offset of 3600 seconds from UTC keeps the day, and with it the day file's name, the
    // same in whatever time zone the tests run.
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute), QTimeZone(3600));
}

// Without an outcome the key is left out altogether, not added with an empty text.
JsonObject step(const QString& name, const QString& outcome = {}) {
    JsonObject line;
    line.add(journal::kStep, name);
    if (!outcome.isEmpty()) {
        line.add(journal::kOutcome, outcome);
    }
    return line;
}

class StatusJournalTest : public ::testing::Test {
protected:
    void SetUp() override { profile.configure(q("https://localhost/api/"), {}, {}); }

    // The date in the name has to match the one in at().
    QString dayFile() const {
        return journal::journalFolder(profile.dataFolder()) + q("/2026-12-16.jsonl");
    }
    // Reads the file anew each time, so the tests check what reached the disk and not what the
    // status object holds in memory.
    RecordedStatus onDisk() const {
        return TerminalStatus::read(TerminalStatus::filePath(profile.dataFolder()));
    }
    void recordAt(const QDateTime& time, const JsonObject& line) {
        // The clock is set first, because the time it shows is the one expected in the status
        // file.
        clock.set(time);
        journal.record(line);
    }

    // The order of these members matters: they are built from top to bottom, and journal takes the
    // profile's locations, the clock and the status, while its callback fills failures.
    apitest::Profile profile;
    FixedClock clock;
    TerminalStatus status{profile.locations(), clock};
    QStringList failures;
    journal::StatusJournal journal{profile.locations(), clock, q("vendaria-retailer"), status,
                                   [this](const QString& reason) { failures << reason; }};
};

// Each line that cannot be written shows in the status file, not only the first of the run;
// the employee is told once.
TEST_F(StatusJournalTest, RecordsWhetherEachLineWasWritten) {
    recordAt(at(9, 0), step(journal::kCheckStep, q("sale")));
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(9, 0), true}));
    EXPECT_TRUE(QFileInfo(dayFile()).isFile());

    // A link in the day file's place: the journal writes nothing through it.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(q("target"));
    QFile(target).open(QIODevice::WriteOnly);
    // The written day file is moved aside because QFile::link doesn't replace an existing file.
    ASSERT_TRUE(QFile::rename(dayFile(), dayFile() + q(".saved")));
    ASSERT_TRUE(QFile::link(target, dayFile()));
    recordAt(at(9, 1), step(journal::kReserveStep, journal::kReserved));
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(9, 1), false}));
    recordAt(at(9, 2), step(journal::kCommitStep, journal::kSent));
    // The newer time shows that the second failure was recorded too, although the callback stays
    // silent for it.
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(9, 2), false}));
    EXPECT_EQ(failures.size(), 1);

    // Removes just the link, so the next line can create a day file under the free name.
    ASSERT_TRUE(QFile::remove(dayFile()));
    recordAt(at(9, 3), step(journal::kCommitStep, journal::kCommitted));
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(9, 3), true}));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(StatusJournalTest, AReceiptIsThePrintersLatestCheck) {
    recordAt(at(10, 0), step(journal::kReceiptStep, journal::kPrinted));
    EXPECT_EQ(onDisk().printerCheck, (RecordedStatus::Check{at(10, 0), true}));
    recordAt(at(10, 5), step(journal::kReceiptStep, journal::kFailed));
    EXPECT_EQ(onDisk().printerCheck, (RecordedStatus::Check{at(10, 5), false}));
    // A line of another step moves journalWrite on to 10:06 but leaves the printer's failed check
    // of 10:05 standing.
    recordAt(at(10, 6), step(journal::kCommitStep, journal::kCommitted));
    EXPECT_EQ(onDisk().printerCheck, (RecordedStatus::Check{at(10, 5), false}));
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(10, 6), true}));
}

}  // namespace
