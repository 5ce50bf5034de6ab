// When the till asks the service again about an uncertain booking, on a clock the test moves.

#include "booking/SettleSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/ShiftedClock.h"

namespace {

using namespace std::chrono_literals;

struct DueCase {
    const char* name;
    std::chrono::seconds age;                      // since the booking's first line
    std::optional<std::chrono::seconds> askedAgo;  // since the last question, if any
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* out) {
    *out << c.name;
}

class SettleScheduleTest : public ::testing::TestWithParam<DueCase> {
protected:
    testsupport::ShiftedClock clock;
    booking::SettleSchedule schedule{clock};
};

TEST_P(SettleScheduleTest, TellsWhetherABookingIsDue) {
    const DueCase& c = GetParam();
    const QDateTime firstLine = clock.currentLocalDateTime().addSecs(-c.age.count());
    if (c.askedAgo) {
        clock.advance(-*c.askedAgo);
        schedule.asked(QStringLiteral("17"));
        clock.advance(*c.askedAgo);
    }
    EXPECT_EQ(schedule.isDue(QStringLiteral("17"), firstLine), c.due);
    // Another booking's questions count for nothing here.
    EXPECT_EQ(schedule.isDue(QStringLiteral("18"), firstLine), c.age >= 1min && c.age <= 24h);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettleScheduleTest,
    ::testing::Values(DueCase{"NewWhileTheCounterDealsWithIt", 30s, std::nullopt, false},
                      DueCase{"NewAfterAMinute", 60s, std::nullopt, true},
                      DueCase{"NeverAskedHoursLater", 3h, std::nullopt, true},
                      DueCase{"NeverAskedAfterADay", 24h + 1s, std::nullopt, false},
                      DueCase{"AskedWithinTheMinute", 5min, 59s, false},
                      DueCase{"AskedAMinuteAgoEarlyOn", 5min, 60s, true},
                      DueCase{"AskedAMinuteAgoLater", 11min, 60s, false},
                      DueCase{"AskedWithinTheHourLater", 3h, 59min, false},
                      DueCase{"AskedAnHourAgoLater", 3h, 60min, true},
                      DueCase{"AskedLongAgoAfterADay", 24h + 1s, 2h, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked whenever due, over a day and more: nine times in its first ten minutes, then hourly,
// and never after 24 hours.
TEST(SettleScheduleDayTest, AsksOftenFirstThenHourlyThenNoMore) {
    testsupport::ShiftedClock clock;
    booking::SettleSchedule schedule(clock);
    const QDateTime firstLine = clock.currentLocalDateTime();
    const QString id = QStringLiteral("17");
    QList<qint64> askedAtMinute;
    for (auto passed = 0s; passed <= 26h; passed += 10s) {
        if (schedule.isDue(id, firstLine)) {
            schedule.asked(id);
            askedAtMinute << passed.count() / 60;
        }
        clock.advance(10s);
    }
    QList<qint64> expected{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (qint64 minute = 69; minute <= 24 * 60; minute += 60) {
        expected << minute;
    }
    EXPECT_EQ(askedAtMinute, expected);
}

}  // namespace
