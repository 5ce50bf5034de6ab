// An exception that nothing caught ends the program with a report, on standard error and in
// the request log, its secrets masked.

#include "service/UncaughtException.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include "service/tests/ServiceTestSupport.h"
#include "transport/JsonValue.h"

namespace {

struct ExceptionCase {
    const char* name;
    std::exception_ptr error;
    const char* described;
};

void PrintTo(const ExceptionCase& c, std::ostream* out) {
    *out << c.name;
}

class DescribeExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(DescribeExceptionTest, GivesTypeAndMaskedText) {
    EXPECT_EQ(service::DescribeException(GetParam().error).toStdString(), GetParam().described);
}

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
    struct Ending {
        int signal = 0;
        std::string standardError;
    };

    // Throws error in a child that has the handler installed and the locations' environment.
    Ending throwUncaught(void (*thrower)()) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::close(pipeFds[0]);
            ::setenv("XDG_CONFIG_HOME", m_locations.where().userConfigDir.toLocal8Bit(), 1);
            ::setenv("XDG_CONFIG_DIRS",
                     m_locations.where().systemConfigDirs.join(u':').toLocal8Bit(), 1);
            service::InstallTerminateReport();
            // Out of reach of the test's own catch: nothing catches it on the way out.
            [thrower]() noexcept { thrower(); }();
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        Ending ending;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
            ending.standardError.append(buffer, size_t(n));
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return ending;
    }

    LogLocations m_locations;
};

[[noreturn]] void throwWithSecret() {
    throw std::runtime_error(R"(answer {"token":"tS20SECRET"} unreadable)");
}

TEST_F(TerminateReportTest, ReportsOnStandardErrorAndInTheLogThenAborts) {
    m_locations.setLog(QStringLiteral("1"));
    const Ending ending = throwUncaught(&throwWithSecret);

    EXPECT_EQ(ending.signal, SIGABRT);
    const std::string report =
        R"(Programmabbruch: nicht behandelte Ausnahme std::runtime_error: answer {"token":"*****"} unreadable)";
    EXPECT_NE(ending.standardError.find(report), std::string::npos) << ending.standardError;
    const QString log = QString::fromLatin1(m_locations.logContent());
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: ") + QString::fromStdString(report)))
        << log.toStdString();
    EXPECT_EQ(ending.standardError.find("SECRET"), std::string::npos);
    EXPECT_FALSE(log.contains(QStringLiteral("SECRET")));
}

TEST_F(TerminateReportTest, WithTheLogOffOnlyStandardErrorHearsOfIt) {
    const Ending ending = throwUncaught(&throwWithSecret);

    EXPECT_EQ(ending.signal, SIGABRT);
    EXPECT_NE(ending.standardError.find("std::runtime_error"), std::string::npos);
    EXPECT_TRUE(m_locations.logContent().isEmpty());
}

}  // namespace
