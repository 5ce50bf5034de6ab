// An exception that nothing caught ends the program with a report, on standard error and in
// the request log, its secrets masked.

#include "service/UncaughtException.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include "service/tests/ServiceTestSupport.h"
#include "support/linux/ChildProcess.h"
#include "transport/JsonValue.h"

namespace {

// Checks how an uncaught exception is put into words and how a dying program reports it. The case
// table feeds describeException directly in the test process, while a whole program's end is
// played out in a child, since the handler ends the process it runs in. The fixture's log
// locations are shared by both sides: the child gets them through its environment, and the parent
// reads the log there afterwards. The log setting therefore has to be written before the child is
// started.
struct ExceptionCase {
    const char* name;
    std::exception_ptr error;
    const char* described;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in place of the
// struct's raw bytes.
void PrintTo(const ExceptionCase& c, std::ostream* out) {
    *out << c.name;
}

class DescribeExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(DescribeExceptionTest, GivesTypeAndMaskedText) {
    EXPECT_EQ(service::describeException(GetParam().error).toStdString(), GetParam().described);
}

// Masking replaces the value and leaves its surroundings, line break included. The thrown 42 has
// no what(), so the type name stands alone, without a colon.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, DescribeExceptionTest,
    ::testing::Values(
        ExceptionCase{"StandardWithToken",
                      std::make_exception_ptr(
                          std::runtime_error(R"(cannot read {"token":"tS20SECRET","a":1})")),
                      R"(std::runtime_error: cannot read {"token":"*****","a":1})"},
        ExceptionCase{"StandardWithCredentialParameter",
                      std::make_exception_ptr(std::invalid_argument("sessions\r\napi_key=0a1b2c")),
                      "std::invalid_argument: sessions\r\napi_key=*****"},
        ExceptionCase{"OwnType",
                      std::make_exception_ptr(JsonConversionError("null has no text form")),
                      "JsonConversionError: null has no text form"},
        ExceptionCase{"NoStandardException", std::make_exception_ptr(42), "int"}),
    [](const auto& info) { return std::string(info.param.name); });

// The handler runs in a child, which it ends; the parent reads what the child reported.
class TerminateReportTest : public ::testing::Test {
protected:
    // Throws in a child that has the handler installed and the locations' environment.
    testsupport::ChildEnding throwUncaught(void (*thrower)()) const {
        return testsupport::runInChild([this, thrower] {
            qputenv("XDG_CONFIG_HOME", m_locations.where().userConfigDir.toLocal8Bit());
            qputenv("XDG_CONFIG_DIRS",
                    m_locations.where().systemConfigDirs.join(u':').toLocal8Bit());
            // An exception that leaves a noexcept function calls std::terminate, which runs the
            // installed handler. The handler therefore has to be in place before the lambda below
            // is called.
            service::installTerminateReport();
            // Out of reach of the test's own catch: nothing catches it on the way out.
            [thrower]() noexcept { thrower(); }();
        });
    }

    LogLocations m_locations;
};

[[noreturn]] void throwWithSecret() {
    throw std::runtime_error(R"(answer {"token":"tS20SECRET"} unreadable)");
}

TEST_F(TerminateReportTest, ReportsOnStandardErrorAndInTheLogThenAborts) {
    m_locations.setLog(QStringLiteral("1"));
    const testsupport::ChildEnding ending = throwUncaught(&throwWithSecret);

    // The child must die by the abort signal; an ordinary exit with an error code would not pass.
    EXPECT_EQ(ending.signal, SIGABRT);
    const std::string report =
        R"(Programmabbruch: nicht behandelte Ausnahme std::runtime_error: answer {"token":"*****"} unreadable)";
    EXPECT_NE(ending.standardError.find(report), std::string::npos) << ending.standardError;
    const QString log = QString::fromLatin1(m_locations.logContent());
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: ") + QString::fromStdString(report)))
        << log.toStdString();
    // The search is for a piece of the token, so a report that masks just part of the value fails
    // as well.
    EXPECT_EQ(ending.standardError.find("SECRET"), std::string::npos);
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET")));
}

TEST_F(TerminateReportTest, WithTheLogOffOnlyStandardErrorHearsOfIt) {
    const testsupport::ChildEnding ending = throwUncaught(&throwWithSecret);

    EXPECT_EQ(ending.signal, SIGABRT);
    EXPECT_NE(ending.standardError.find(
                  "Programmabbruch: nicht behandelte Ausnahme std::runtime_error: answer"),
              std::string::npos)
        << ending.standardError;
    // The setting is left as the fixture made it, so the child's report must add nothing to the
    // log.
    EXPECT_TRUE(m_locations.logContent().isEmpty());
}

}  // namespace
