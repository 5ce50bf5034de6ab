// The process runner with real programs: large input, time-outs, process groups.

#include "platform/linux/PosixProcessRunner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {

// Standard output of each run goes into a capture file made beforehand in a private folder.
class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile capture(output);
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
    }
    QByteArray printed() const {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QString output = tmp.filePath(QStringLiteral("output"));
    platform::PosixProcessRunner runner;
};

TEST_F(ProcessRunnerTest, LargeInputReachesTheProgram) {
    const QByteArray input(1 << 20, 'x');
    const auto result = runner.run({QStringLiteral("/bin/cat"), {}, input, output, 15000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::Finished);
    EXPECT_EQ(printed(), input);
}

TEST_F(ProcessRunnerTest, ProgramThatIgnoresLargeInputEndsNormally) {
    const auto result =
        runner.run({QStringLiteral("/bin/true"), {}, QByteArray(1 << 20, 'x'), output, 15000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::Finished);
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(ProcessRunnerTest, ProgramThatOutlivesTheTimeOutIsStopped) {
    const auto result =
        runner.run({QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, {}, output, 200});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::TimedOut);
}

TEST_F(ProcessRunnerTest, InputNobodyReadsDoesNotHoldTheCallerPastTheTimeOut) {
    // Far more input than a socket buffer holds, for a program that never reads it.
    const auto result = runner.run({QStringLiteral("/bin/sleep"),
                                    {QStringLiteral("30")},
                                    QByteArray(8 << 20, 'x'),
                                    output,
                                    300});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::TimedOut);
}

// Whether the process still runs; a zombie waiting to be reaped has ended.
bool isRunning(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2;  // after "pid (name) "
    return state > 1 && state < text.size() && text.at(state) != 'Z' && text.at(state) != 'X';
}

// A tool that starts a child of its own: the time-out ends both, not just the tool.
TEST_F(ProcessRunnerTest, TimeOutEndsTheProgramAndEverythingItStarted) {
    const QString script = tmp.filePath(QStringLiteral("tree.sh"));
    const QString pidFile = tmp.filePath(QStringLiteral("pids"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nsleep 60 &\necho \"$$ $!\" > \"$1\"\nwait\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));

    const auto result = runner.run({script, {pidFile}, {}, output, 3000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::TimedOut);

    QFile pids(pidFile);
    ASSERT_TRUE(pids.open(QIODevice::ReadOnly)) << "the script did not start its child";
    const QList<QByteArray> numbers = pids.readAll().trimmed().split(' ');
    ASSERT_EQ(numbers.size(), 2);
    const pid_t tool = numbers[0].toInt();
    const pid_t grandchild = numbers[1].toInt();
    ASSERT_GT(tool, 0);
    ASSERT_GT(grandchild, 0);
    // SIGKILL is delivered at once, but the kernel may need a moment to end the process.
    for (int i = 0; i < 200 && (isRunning(tool) || isRunning(grandchild)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(isRunning(tool));
    EXPECT_FALSE(isRunning(grandchild)) << "the tool's child outlived the time-out";
    if (isRunning(grandchild)) {
        ::kill(grandchild, SIGKILL);
    }
}

TEST_F(ProcessRunnerTest, MissingProgramIsNotStarted) {
    const auto result =
        runner.run({tmp.filePath(QStringLiteral("no-such-program")), {}, {}, output, 1000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::NotStarted);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheProgramInOrderAndReplaceEarlierOutput) {
    QFile capture(output);
    ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
    capture.write(QByteArray(64, 'o'));
    capture.close();
    const auto result = runner.run({QStringLiteral("/usr/bin/printf"),
                                    {QStringLiteral("%s|"), QStringLiteral("a"),
                                     QStringLiteral("b c"), QStringLiteral("\u00e4"), QString()},
                                    {},
                                    output,
                                    15000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::Finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromLocal8Bit(printed()), QStringLiteral("a|b c|\u00e4||"));
}

// A run whose output file cannot be used starts nothing and says which step failed.
struct UnusableOutputCase {
    const char* name;
    // Prepares the output file in the private folder and returns its path.
    QString (*prepare)(const QTemporaryDir& folder);
    friend void PrintTo(const UnusableOutputCase& c, std::ostream* os) { *os << c.name; }
};

class UnusableOutputTest : public ProcessRunnerTest,
                           public ::testing::WithParamInterface<UnusableOutputCase> {};

TEST_P(UnusableOutputTest, ProgramIsNotStarted) {
    const QString target = GetParam().prepare(tmp);
    const QString marker = tmp.filePath(QStringLiteral("started"));
    const auto result = runner.run({QStringLiteral("/usr/bin/touch"), {marker}, {}, target, 15000});
    EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::NotStarted);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("output file: ")))
        << result.error.toStdString();
    EXPECT_FALSE(QFile::exists(marker));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableOutputTest,
    ::testing::Values(UnusableOutputCase{"Missing",
                                         [](const QTemporaryDir& folder) {
                                             return folder.filePath(QStringLiteral("missing"));
                                         }},
                      UnusableOutputCase{"SymbolicLink",
                                         [](const QTemporaryDir& folder) {
                                             const QString real =
                                                 folder.filePath(QStringLiteral("real"));
                                             QFile file(real);
                                             (void)file.open(QIODevice::WriteOnly);
                                             const QString link =
                                                 folder.filePath(QStringLiteral("link"));
                                             QFile::link(real, link);
                                             return link;
                                         }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
