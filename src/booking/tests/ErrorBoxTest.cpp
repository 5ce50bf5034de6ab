// The dispatcher's "ERROR" box stays open as long as the cashier leaves it, and the terminal's
// keep-alive pings the session from inside it. Neither the ping nor the time the box is open
// may change what the booking learns about its own request.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/ServiceStack.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/ApiTestProfile.h"
#include "support/SimulatorFixture.h"

namespace {

using namespace std::chrono_literals;
using Demo = sim::DemoData;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

struct BoxCase {
    const char* name;
    std::chrono::milliseconds openFor;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorBoxTest : public testsupport::SimulatorFixture,
                     public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
        m_prompt.clock = &m_clock;
        m_prompt.openFor = GetParam().openFor;
        m_prompt.api = &m_stack.api();
    }

    // A fixed voucher reserved; its commit will be refused with status "ERROR".
    QString reserveWithRefusedCommit() {
        EXPECT_EQ(m_booking.checkCard(q(Demo::fixedInactive)).outcome,
                  booking::CardCheckResult::Outcome::Sale);
        EXPECT_EQ(m_booking.chooseAmount(Decimal()), std::nullopt);
        EXPECT_EQ(m_booking.reserve({q(Demo::employeeCodes[0])}).outcome,
                  booking::ReserveResult::Outcome::Reserved);
        const QString id = m_booking.state().transactionId;
        injectFault("transactions/" + id.toStdString(), sim::FaultKind::StatusError, 1, "PUT");
        return id;
    }

    apitest::Profile m_profile;
    FixedClock m_clock;
    KeepAliveInErrorBox m_prompt;
    platform::PosixProcessRunner m_runner;
    service::ServiceStack m_stack{m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR),
                                  m_prompt, m_runner, service::StackSeams{.clock = &m_clock}};
    booking::ServicePort m_port{m_stack.api()};
    booking::Booking m_booking{m_port};
};

// The audit's sequence: the commit is refused, its box runs a ping, and the box stays open
// no time at all or past the operation's bound of 150 s.
TEST_P(ErrorBoxTest, ARefusedCommitIsReportedFailedAndThePingHasItsOwnBound) {
    reserveWithRefusedCommit();

    const booking::CommitResult result = m_booking.commitOnce();

    EXPECT_FALSE(result.committed);
    EXPECT_FALSE(result.uncertain);
    EXPECT_EQ(result.refusal.title, q("Fehlgeschlagen"));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].title, q("Es ist ein Fehler beim Vendaria Dienst aufgetreten"));
    // The ping went out and the service answered it.
    ASSERT_EQ(m_prompt.pings.size(), 1u);
    ASSERT_TRUE(m_prompt.pings[0].has_value());
    EXPECT_EQ(m_prompt.pings[0]->value(q("status")).toText(), q("ok"));
    EXPECT_EQ(journalFor("sessions", "GET").size(), 1u);
    // What tools read after the call is the commit's answer, not the ping's.
    EXPECT_EQ(m_stack.api().lastAnswer().value(q("status")).toText(), q("ERROR"));
}

INSTANTIATE_TEST_SUITE_P(OpenFor, ErrorBoxTest,
                         ::testing::Values(BoxCase{"NoTime", 0ms}, BoxCase{"PastTheBound", 151s}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
