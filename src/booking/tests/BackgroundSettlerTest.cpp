// The settling of uncertain bookings in the background against the in-process simulator: the
// journal in real files, the schedule on a clock the test moves on.

#include "booking/BackgroundSettler.h"

#include <gtest/gtest.h>

#include <QDate>
#include <chrono>

#include "booking/ServicePort.h"
#include "journal/FileJournal.h"
#include "journal/Journal.h"
#include "journal/JournalReport.h"
#include "support/ServiceRig.h"
#include "support/ShiftedClock.h"
#include "support/SimulatorFixture.h"

namespace {

using namespace std::chrono_literals;
using journal::JournalBooking;
using Demo = sim::DemoData;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

class BackgroundSettlerTest : public testsupport::SimulatorFixture {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        rig.profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    // A sale of the card whose commit answer is lost by the fault; its transaction id.
    QString uncertainSale(const char* card, const char* amountText, sim::FaultKind fault) {
        booking::ServicePort port(rig.api);
        booking::Booking core(port, &journal);
        EXPECT_NE(core.checkCard(q(card)).card, std::nullopt);
        EXPECT_EQ(core.chooseAmount(*Decimal::parse(QString::fromLatin1(amountText))),
                  std::nullopt);
        EXPECT_EQ(core.reserve({q(Demo::employeeCodes[0])}).outcome,
                  booking::ReserveResult::Outcome::Reserved);
        const QString id = core.state().transactionId;
        injectFault("transactions/" + id.toStdString(), fault, 1, "PUT");
        EXPECT_TRUE(core.commitOnce().uncertain);
        return id;
    }

    // The report's outcome of the transaction's booking.
    QString outcomeOf(const QString& id) const {
        const QDate today = clock.currentLocalDateTime().date();
        const journal::JournalReport report =
            journal::readJournal(journal::journalFolder(rig.profile.dataFolder()), today, today);
        for (const JournalBooking& b : report.bookings) {
            if (b.transaction == id) {
                return journal::outcomeText(b.outcome);
            }
        }
        return {};
    }
    std::size_t receiptRequests(const QString& id) const {
        return journalFor("transactions/" + id.toStdString() + "/print", "GET").size();
    }

    testsupport::ServiceRig rig;
    testsupport::ShiftedClock clock;
    journal::FileJournal journal{rig.profile.locations(), clock, q("vendaria-retailer"), {}};
    booking::BackgroundSettler settler{rig.api, journal, rig.profile.locations(), clock};
};

TEST_F(BackgroundSettlerTest, SettlesWhatTheServiceStoredAndAsksAgainAboutTheRestOnSchedule) {
    const QString stored =
        uncertainSale(Demo::variableInactive, "7.50", sim::FaultKind::CutOffAnswer);
    const QString lost = uncertainSale(Demo::fixedInactive, "0", sim::FaultKind::DropConnection);
    ASSERT_EQ(outcomeOf(stored), q("ungewiss"));

    // Just now uncertain: the counter deals with it first.
    settler.run();
    EXPECT_EQ(receiptRequests(stored) + receiptRequests(lost), 0u);

    clock.advance(61s);
    settler.run();
    EXPECT_EQ(receiptRequests(stored), 1u);
    EXPECT_EQ(receiptRequests(lost), 1u);
    EXPECT_EQ(outcomeOf(stored), q("gebucht"));
    EXPECT_EQ(outcomeOf(lost), q("ungewiss"));

    // Not within the minute; the settled one never again.
    clock.advance(30s);
    settler.run();
    EXPECT_EQ(receiptRequests(lost), 1u);
    clock.advance(31s);
    settler.run();
    EXPECT_EQ(receiptRequests(stored), 1u);
    EXPECT_EQ(receiptRequests(lost), 2u);
    EXPECT_EQ(outcomeOf(lost), q("ungewiss"));
}

// The service out of reach: the round ends at the first question, the rest waits; once the
// service is back, the next round due settles them.
TEST_F(BackgroundSettlerTest, ARoundEndsAtTheFirstQuestionWithoutAnswer) {
    const QString first = uncertainSale(Demo::variableInactive, "5", sim::FaultKind::CutOffAnswer);
    const QString second = uncertainSale(Demo::fixedInactive, "0", sim::FaultKind::CutOffAnswer);
    sim::Fault down;
    down.kind = sim::FaultKind::DropConnection;
    down.times = -1;
    injectFault("transactions/*", down, "GET");
    clock.advance(61s);

    settler.run();
    EXPECT_EQ(receiptRequests(first) + receiptRequests(second), 1u);

    simulator().clearFaults();
    clock.advance(61s);
    settler.run();
    EXPECT_EQ(outcomeOf(first), q("gebucht"));
    EXPECT_EQ(outcomeOf(second), q("gebucht"));
}

}  // namespace
