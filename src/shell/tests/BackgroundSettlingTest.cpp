// The uncertain bookings of the journal settled in the background: at the start-up and at the
// keep-alive tick, with no box and no receipt, on the window's clock that the test moves on.

#include <QDate>
#include <chrono>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "journal/Journal.h"
#include "journal/JournalReport.h"
#include "panels/CardNumberPanel.h"
#include "panels/RedeemPanel.h"
#include "shell/tests/ShellFixture.h"

namespace shelltest {
namespace {

using namespace std::chrono_literals;

class BackgroundSettling : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        enrol();
    }

    // A sale whose commit the service stored, its answer lost, in the window's journal; the
    // session is closed again, as after a restart.
    QString storedButUncertainSale() {
        booking::ServicePort port(api());
        booking::Booking core(port, &bookingJournal());
        EXPECT_NE(core.checkCard(QString::fromLatin1(sim::DemoData::fixedInactive)).card,
                  std::nullopt);
        EXPECT_EQ(core.chooseAmount(Decimal()), std::nullopt);
        EXPECT_EQ(core.reserve({QString::fromLatin1(sim::DemoData::employeeCodes[0])}).outcome,
                  booking::ReserveResult::Outcome::Reserved);
        const QString id = core.state().transactionId;
        injectFault("transactions/" + id.toStdString(), sim::FaultKind::CutOffAnswer, 1, "PUT");
        EXPECT_TRUE(core.commitOnce().uncertain);
        api().closeSession();
        return id;
    }

    QString outcomeOf(const QString& id) const {
        const QDate today = QDate::currentDate();
        const journal::JournalReport report =
            journal::readJournal(journalFolder(), today.addDays(-1), today.addDays(1));
        for (const journal::JournalBooking& b : report.bookings) {
            if (b.transaction == id) {
                return journal::outcomeText(b.outcome);
            }
        }
        return {};
    }
    std::size_t receiptChecks(const QString& id) const {
        return requestCount("GET", "transactions/" + id.toStdString() + "/print");
    }
};

// The service is out of reach when the terminal starts; the booking is asked about again at a
// keep-alive tick once the schedule allows, and settled without a word to the cashier.
TEST_F(BackgroundSettling, AServiceDownAtStartUpSettlesItOnceItIsBack) {
    const QString id = storedButUncertainSale();
    advanceClock(2min);
    sim::Fault down;
    down.kind = sim::FaultKind::DropConnection;
    down.times = -1;
    injectFault("sessions", down, "POST");
    injectFault("transactions/*", down, "GET");
    const std::size_t loginsBefore = requestCount("POST", "sessions");

    startWindow();
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    EXPECT_EQ(requestCount("POST", "sessions"), loginsBefore + 1) << "asked at the start-up";
    EXPECT_EQ(outcomeOf(id), QStringLiteral("ungewiss"));

    simulator().clearFaults();
    window->onKeepAliveTick();
    EXPECT_EQ(requestCount("POST", "sessions"), loginsBefore + 1) << "not again within a minute";
    EXPECT_EQ(receiptChecks(id), 0u);

    advanceClock(61s);
    window->onKeepAliveTick();
    EXPECT_EQ(receiptChecks(id), 1u);
    EXPECT_EQ(outcomeOf(id), QStringLiteral("gebucht"));
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_TRUE(receipts.prints.isEmpty());
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});

    advanceClock(61min);
    window->onKeepAliveTick();
    EXPECT_EQ(receiptChecks(id), 1u) << "a settled booking is not asked about again";
}

// A card being checked and booked: nothing is asked until the till is back on the card number
// panel.
TEST_F(BackgroundSettling, WaitsWhileABookingIsInProgress) {
    const QString id = storedButUncertainSale();
    startWindow();
    EXPECT_EQ(receiptChecks(id), 0u) << "just uncertain: not yet at the start-up";
    advanceClock(2min);
    for (const char c : std::string(sim::DemoData::fixedActive)) {
        QTest::keyClick(QApplication::focusWidget(), c);
    }
    QTest::mouseClick(button(*panel(QStringLiteral("CardNumberPanel")), "nextButton"),
                      Qt::LeftButton);
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("RedeemPanel")});

    window->onKeepAliveTick();
    EXPECT_EQ(receiptChecks(id), 0u);

    QTest::mouseClick(button(*panel(QStringLiteral("RedeemPanel")), "backButton"), Qt::LeftButton);
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    window->onKeepAliveTick();
    EXPECT_EQ(receiptChecks(id), 1u);
    EXPECT_EQ(outcomeOf(id), QStringLiteral("gebucht"));
}

}  // namespace
}  // namespace shelltest
