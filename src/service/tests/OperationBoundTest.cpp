// One operation of the service client, with its logins, re-logins and hashing-tool runs, ends
// within its bound as a lost connection, however often the service asks for a new login.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/linux/PosixProcessRunner.h"
#include "service/ServiceStack.h"
#include "service/tests/ServiceTestSupport.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/SimulatorFixture.h"

namespace {

using namespace std::chrono_literals;
using service::ServiceAnswer;

const std::string kCard = sim::DemoData::fixedInactive;
const QString kEmployee = QString::fromLatin1(sim::DemoData::employeeCodes[0]);

QString text(const ServiceAnswer& answer, const char* member) {
    return answer.value(QString::fromLatin1(member)).toText();
}

QString timeUpMessage(long boundSeconds) {
    return QStringLiteral(
               "Keine Verbindung zum Vendaria Dienst\r\nCode:12002\r\nMessage:Der "
               "Vorgang hat sein Zeitlimit von %1 Sekunden erreicht")
        .arg(boundSeconds);
}

// A profile enrolled with the simulator's demo device; the client's clock, runner and limits
// come from the test.
class OperationBoundTest : public testsupport::SimulatorFixture {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
        m_profile.settings().write(settings::Key::log, QStringLiteral("1"));
    }

    // The stack with the seams given; runs of the hashing tool go to runner, else to the real one.
    service::ServiceStack& stack(service::StackSeams seams,
                                 platform::ProcessRunner* runner = nullptr) {
        m_stack.emplace(m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR), m_prompt,
                        runner != nullptr ? *runner : m_realRunner, seams);
        return *m_stack;
    }
    static service::HttpLimits bound(long operationSeconds) {
        service::HttpLimits limits;
        limits.operationSeconds = operationSeconds;
        return limits;
    }
    std::size_t cardRequests() const { return journalFor("cards/" + kCard + "/activate").size(); }
    void expireEverySession(std::chrono::milliseconds answerDelay) {
        sim::Fault expired;
        expired.kind = sim::FaultKind::StatusSessionExpired;
        expired.times = -1;
        expired.delay = answerDelay;
        injectFault("cards/" + kCard + "/activate", expired);
    }
    void expectEndedAtTheBound(const ServiceAnswer& answer, long boundSeconds) {
        EXPECT_EQ(text(answer, "status"), QStringLiteral("error"));
        EXPECT_EQ(text(answer, "message"), timeUpMessage(boundSeconds));
        EXPECT_TRUE(m_prompt.boxes.isEmpty());
        const QString logged =
            QStringLiteral("ERROR: Der Vorgang hat sein Zeitlimit von %1 Sekunden erreicht")
                .arg(boundSeconds);
        EXPECT_TRUE(m_profile.logEntries().contains(logged));
    }

    apitest::Profile m_profile;
    KeepAliveInErrorBox m_prompt;
    platform::PosixProcessRunner m_realRunner;
    std::optional<service::ServiceStack> m_stack;
};

// Each answer takes a second and asks for a new login: without a bound, four requests and
// three re-logins would pass, and the expired answer would come back.
TEST_F(OperationBoundTest, SlowAnswersAndReloginsEndAtTheBound) {
    expireEverySession(1000ms);
    service::VoucherService& api = stack({.limits = bound(2)}).api();

    const ServiceAnswer answer =
        api.activateCard(QString::fromStdString(kCard), kEmployee, 0, service::BookAs::Reserved);

    expectEndedAtTheBound(answer, 2);
    EXPECT_LT(cardRequests(), 4u);
}

// The hashing tool's runs count too: two runs of 70 s each leave 10 s of 150; the login and
// the first request fit, the re-login's run gets only those 10 s instead of its own 15, and
// after it nothing more is sent.
TEST_F(OperationBoundTest, HashingToolRunsCountAgainstTheBound) {
    expireEverySession(0ms);
    FixedClock clock;
    SlowToolRunner runner(clock, 70s);
    service::VoucherService& api = stack({.clock = &clock}, &runner).api();

    const ServiceAnswer answer =
        api.activateCard(QString::fromStdString(kCard), kEmployee, 0, service::BookAs::Reserved);

    expectEndedAtTheBound(answer, 150);
    EXPECT_EQ(runner.runs, 3);
    EXPECT_EQ(runner.lastTimeoutMs, 10000);
    EXPECT_EQ(cardRequests(), 1u);
    EXPECT_EQ(journalFor("sessions", "POST").size(), 1u);
}

// The bound holds for one operation: the next one has the whole time again (each device check
// runs the tool once; three of them take longer than one bound together).
TEST_F(OperationBoundTest, EachOperationHasTheWholeBound) {
    FixedClock clock;
    SlowToolRunner runner(clock, 60s);
    service::VoucherService& api = stack({.clock = &clock}, &runner).api();

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(api.deviceCheck()) << i;
    }
    EXPECT_EQ(journalFor("devices/me").size(), 3u);
}

// A box shown inside an operation holds the operation still: the time the cashier leaves it
// open is not the service's. The commit's re-login is refused with "ERROR" and its box stays
// open past the bound; the commit is sent again all the same, and the service answers it.
TEST_F(OperationBoundTest, TheTimeABoxIsOpenDoesNotCountAgainstTheOperation) {
    FixedClock clock;
    m_prompt.clock = &clock;
    m_prompt.openFor = 151s;
    service::VoucherService& api = stack({.clock = &clock}).api();
    const ServiceAnswer reserved =
        api.activateCard(QString::fromStdString(kCard), kEmployee, 0, service::BookAs::Reserved);
    const QString id =
        reserved.value(QStringLiteral("data")).asObject()->value(QStringLiteral("id")).toText();
    const std::string resource = "transactions/" + id.toStdString();
    injectFault(resource, sim::FaultKind::StatusSessionExpired, 1, "PUT");
    injectFault("sessions", sim::FaultKind::StatusError, 1, "POST");

    const ServiceAnswer answer = api.commitTransaction(id, QString());

    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(text(answer, "status"), QStringLiteral("ok"));
    EXPECT_EQ(journalFor(resource, "PUT").size(), 2u);
}

}  // namespace
