// The terminal's status file learns of each request the service answered, and of none whose
// answer the client had to build itself.

#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/linux/PosixProcessRunner.h"
#include "service/ServiceStack.h"
#include "service/TerminalStatus.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/SimulatorFixture.h"

namespace {

QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 12, 16), QTime(hour, minute), QTimeZone(3600));
}

struct AnswerCase {
    const char* name;
    std::optional<sim::FaultKind> fault;
    bool recorded;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class AnsweredStatusTest : public testsupport::SimulatorFixture,
                           public ::testing::WithParamInterface<AnswerCase> {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    apitest::Profile m_profile;
    platform::PosixProcessRunner m_runner;
    testsupport::RecordingPrompt m_prompt;
    FixedClock m_clock{at(9, 0)};
    service::TerminalStatus m_status{m_profile.locations(), m_clock};
    service::ServiceStack m_stack{m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR),
                                  m_prompt, m_runner, service::StackSeams{&m_clock, {}, &m_status}};
};

TEST_P(AnsweredStatusTest, RecordsTheTimeOnlyWhenTheServiceAnswered) {
    ASSERT_TRUE(m_stack.api().openSession().cameFromService());
    ASSERT_EQ(m_status.status().serviceAnswer, at(9, 0));

    m_clock.set(at(9, 5));
    if (GetParam().fault) {
        injectFault("cards/" + std::string(sim::DemoData::fixedActive), *GetParam().fault);
    }
    m_stack.api().cardInfo(QString::fromLatin1(sim::DemoData::fixedActive));
    const QDateTime expected = GetParam().recorded ? at(9, 5) : at(9, 0);
    EXPECT_EQ(m_status.status().serviceAnswer, expected);
    EXPECT_EQ(
        service::TerminalStatus::read(service::TerminalStatus::filePath(m_profile.dataFolder()))
            .serviceAnswer,
        expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnsweredStatusTest,
    ::testing::Values(AnswerCase{"Answered", std::nullopt, true},
                      AnswerCase{"RefusedByTheService", sim::FaultKind::StatusError, true},
                      AnswerCase{"Garbage", sim::FaultKind::GarbageAnswer, false},
                      AnswerCase{"CutOff", sim::FaultKind::CutOffTransfer, false},
                      AnswerCase{"DroppedConnection", sim::FaultKind::DropConnection, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
