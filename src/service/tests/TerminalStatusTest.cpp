// The terminal's status file: what it records, when it writes, what a later run keeps, and how
// a damaged file is read.

#include "service/TerminalStatus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>

#include "service/tests/ServiceTestSupport.h"
#include "support/FileModes.h"

namespace {

using service::RecordedStatus;
using service::TerminalStatus;
using namespace std::chrono_literals;

QDateTime at(int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second), QTimeZone(3600));
}

class TerminalStatusTest : public ::testing::Test {
protected:
    QString statusFile() const { return TerminalStatus::filePath(where.dataFolder()); }
    RecordedStatus onDisk() const { return TerminalStatus::read(statusFile()); }

    LogLocations where;
    FixedClock clock{at(17, 5, 9)};
};

TEST_F(TerminalStatusTest, RecordsEachEventWithItsTimeForEveryTillUser) {
    TerminalStatus status(where.where(), clock);
    status.serviceAnswered();
    clock.set(at(17, 6, 0));
    status.journalWritten(true);
    clock.set(at(17, 7, 30));
    status.printerChecked(false);

    EXPECT_EQ(FileContent(statusFile()),
              R"({"serviceAnswer":"2026-12-16T17:05:09+01:00","journalWrite":"written",)"
              R"("journalWriteTime":"2026-12-16T17:06:00+01:00","printerCheck":"failed",)"
              R"("printerCheckTime":"2026-12-16T17:07:30+01:00"})"
              "\n");
    EXPECT_EQ(FileMode(statusFile()), 0660);
    // The data folder was missing: made as the request log makes it.
    EXPECT_EQ(FileMode(where.dataFolder()), 0770);
    const RecordedStatus read = onDisk();
    EXPECT_EQ(read, status.status());
    EXPECT_EQ(read.serviceAnswer, at(17, 5, 9));
    EXPECT_FALSE(read.keepAlive.isValid());
    EXPECT_EQ(read.journalWrite, (RecordedStatus::Check{at(17, 6, 0), true}));
    EXPECT_EQ(read.printerCheck, (RecordedStatus::Check{at(17, 7, 30), false}));
}

// The timer ticks every second: its time goes to the disk at most every 30 s, or along with
// anything else that is recorded.
TEST_F(TerminalStatusTest, WritesTheKeepAliveTimeAtMostEveryThirtySeconds) {
    TerminalStatus status(where.where(), clock);
    // What was written before the first tick held no keep-alive time: the first tick is written.
    status.serviceAnswered();
    status.keepAliveTicked();
    EXPECT_EQ(onDisk().keepAlive, at(17, 5, 9));

    clock.set(at(17, 5, 38));
    clock.advance(29s);
    status.keepAliveTicked();
    EXPECT_EQ(status.status().keepAlive, at(17, 5, 38));
    EXPECT_EQ(onDisk().keepAlive, at(17, 5, 9));

    clock.set(at(17, 5, 39));
    clock.advance(1s);
    status.keepAliveTicked();
    EXPECT_EQ(onDisk().keepAlive, at(17, 5, 39));

    clock.set(at(17, 5, 40));
    clock.advance(1s);
    status.keepAliveTicked();
    status.journalWritten(false);
    EXPECT_EQ(onDisk().keepAlive, at(17, 5, 40));
    EXPECT_EQ(onDisk().journalWrite, (RecordedStatus::Check{at(17, 5, 40), false}));
}

TEST_F(TerminalStatusTest, ALaterRunKeepsWhatAnEarlierRunRecorded) {
    {
        TerminalStatus earlier(where.where(), clock);
        earlier.printerChecked(false);
        earlier.serviceAnswered();
    }
    clock.set(at(18, 0, 0));
    TerminalStatus later(where.where(), clock);
    EXPECT_EQ(later.status().printerCheck, (RecordedStatus::Check{at(17, 5, 9), false}));
    later.journalWritten(true);
    const RecordedStatus read = onDisk();
    EXPECT_EQ(read.serviceAnswer, at(17, 5, 9));
    EXPECT_EQ(read.printerCheck, (RecordedStatus::Check{at(17, 5, 9), false}));
    EXPECT_EQ(read.journalWrite, (RecordedStatus::Check{at(18, 0, 0), true}));
}

// A file that cannot be read as the terminal writes it gives nothing for what it lacks.
TEST(TerminalStatusParseTest, ReadsOnlyWhatItCanTrust) {
    const struct {
        const char* name;
        const char* text;
        bool serviceAnswer;
        bool journalWrite;
        bool printerCheck;
    } cases[] = {
        {"empty", "", false, false, false},
        {"cut off", R"({"serviceAnswer":"2026-12-16T17:05:09+01:00")", false, false, false},
        {"array", R"(["serviceAnswer"])", false, false, false},
        {"complete",
         R"({"serviceAnswer":"2026-12-16T17:05:09+01:00","journalWrite":"failed",)"
         R"("journalWriteTime":"2026-12-16T17:05:09+01:00","printerCheck":"ok",)"
         R"("printerCheckTime":"2026-12-16T17:05:09+01:00"})",
         true, true, true},
        {"not a time", R"({"serviceAnswer":"gestern","journalWrite":"written"})", false, false,
         false},
        {"a number for a time", R"({"serviceAnswer":1765901109})", false, false, false},
        {"unknown outcomes",
         R"({"journalWrite":"ok","journalWriteTime":"2026-12-16T17:05:09+01:00",)"
         R"("printerCheck":"written","printerCheckTime":"2026-12-16T17:05:09+01:00"})",
         false, false, false},
    };
    for (const auto& c : cases) {
        const RecordedStatus status = TerminalStatus::parse(c.text);
        EXPECT_EQ(status.serviceAnswer.isValid(), c.serviceAnswer) << c.name;
        EXPECT_EQ(status.journalWrite.has_value(), c.journalWrite) << c.name;
        EXPECT_EQ(status.printerCheck.has_value(), c.printerCheck) << c.name;
        EXPECT_FALSE(status.keepAlive.isValid()) << c.name;
    }
}

TEST(TerminalStatusParseTest, WhatIsWrittenIsReadBack) {
    RecordedStatus status;
    status.keepAlive = at(23, 59, 59);
    status.printerCheck = RecordedStatus::Check{at(8, 0, 0), true};
    EXPECT_EQ(TerminalStatus::parse(TerminalStatus::format(status)), status);
    EXPECT_EQ(TerminalStatus::parse(TerminalStatus::format({})), RecordedStatus{});
}

}  // namespace
