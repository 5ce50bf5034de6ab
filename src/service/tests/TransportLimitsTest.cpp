// Requests the transport ends on its own (plain http:// to another host, a dripping service,
// an oversized answer) reach the caller as a lost connection, with the reason in the log.

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>

#include "platform/linux/PosixProcessRunner.h"
#include "service/ServiceStack.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/SimulatorFixture.h"
#include "support/linux/DripServer.h"

namespace {

using service::ServiceAnswer;

// A service that misbehaves in one way, and what the client is told about it.
struct LimitCase {
    const char* name;
    // Starts what the service URL points at and returns that URL.
    std::function<QString(std::shared_ptr<void>& keepAlive)> startService;
    service::HttpLimits limits;
    const char* code;    // after "Code:"
    const char* reason;  // the start of the logged reason
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

service::HttpLimits limits(long deadlineSeconds, qsizetype maxAnswerBytes) {
    service::HttpLimits l;
    l.connectTimeoutSeconds = 3;
    l.deadlineSeconds = deadlineSeconds;
    l.maxAnswerBytes = maxAnswerBytes;
    return l;
}

QString remotePlainHttp(std::shared_ptr<void>&) {
    return QStringLiteral("http://192.0.2.1/api/");
}

QString drippingService(std::shared_ptr<void>& keepAlive) {
    auto drip = std::make_shared<testsupport::DripServer>();
    keepAlive = drip;
    return drip->baseUrl();
}

QString oversizedAnswers(std::shared_ptr<void>& keepAlive) {
    auto simulator = std::make_shared<testsupport::RunningSimulator>();
    sim::Fault large;
    large.kind = sim::FaultKind::LargeAnswer;
    large.size = 256 * 1024;
    large.times = -1;
    (*simulator)->injectFault("*", large);
    keepAlive = simulator;
    return simulator->baseUrl();
}

class TransportLimitTest : public ::testing::TestWithParam<LimitCase> {
protected:
    void SetUp() override {
        const QString url = GetParam().startService(m_service);
        m_profile.configure(url, QString(), QString());
        m_profile.settings().write(settings::Key::system, QStringLiteral("11"));
        m_profile.settings().write(settings::Key::log, QStringLiteral("1"));
    }

    std::shared_ptr<void> m_service;
    apitest::Profile m_profile;
    testsupport::RecordingPrompt m_prompt;
    platform::PosixProcessRunner m_runner;
    service::ServiceStack m_stack{
        m_profile.locations(), QString(), m_prompt, m_runner, {.limits = GetParam().limits}};
    service::VoucherService& m_api = m_stack.api();
};

TEST_P(TransportLimitTest, EndsAsALostConnectionWithTheReasonLogged) {
    const QString expected = QStringLiteral("Keine Verbindung zum Vendaria Dienst\r\nCode:") +
                             QLatin1String(GetParam().code) + QStringLiteral("\r\nMessage:") +
                             QString::fromUtf8(GetParam().reason);
    for (const char* method : {"GET", "POST"}) {
        const ServiceAnswer answer =
            m_api.request(QLatin1String(method), QStringLiteral("devices/me"), JsonObject());
        EXPECT_EQ(answer.value(QStringLiteral("status")).toText(), QStringLiteral("error"));
        const QString message = answer.value(QStringLiteral("message")).toText();
        EXPECT_TRUE(message.startsWith(expected)) << method << ": " << message.toStdString();
    }
    EXPECT_TRUE(m_prompt.boxes.isEmpty()) << "a lost connection shows no box here";

    const QStringList entries = m_profile.logEntries();
    const auto reasons =
        entries.filter(QStringLiteral("ERROR: ") + QString::fromUtf8(GetParam().reason));
    EXPECT_EQ(reasons.size(), 2) << entries.join(u'|').toStdString();
    const qsizetype first = entries.indexOf(reasons.value(0));
    ASSERT_GT(first, 0);
    EXPECT_EQ(entries.at(first - 1), QStringLiteral("===== Response ====="));
}

INSTANTIATE_TEST_SUITE_P(
    Services, TransportLimitTest,
    ::testing::Values(LimitCase{"PlainHttpToAnotherHost", &remotePlainHttp, limits(120, 1 << 24),
                                "12006", "Unverschlüsseltes http:// ist nur zu diesem Rechner"},
                      LimitCase{"DrippingAnswer", &drippingService, limits(3, 1 << 24), "12002",
                                "Keine vollständige Antwort nach 3 Sekunden"},
                      LimitCase{"OversizedAnswer", &oversizedAnswers, limits(120, 64 * 1024),
                                "12030", "Die Antwort ist größer als 65536 Bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
