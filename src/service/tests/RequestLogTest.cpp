#include <gtest/gtest.h>

#include "service/RequestLog.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/FileModes.h"

using service::RequestLog;

namespace {

const QByteArray kIndent(20, ' ');

class RequestLogTest : public ::testing::Test {
protected:
    LogLocations temp;
    FixedClock clock;
    RequestLog log{temp.where(), clock};
};

class LogSwitchedOff : public RequestLogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogSwitchedOff, WritesNothingAndCreatesNoFolder) {
    if (GetParam() != nullptr) {
        temp.setLog(QString::fromLatin1(GetParam()));
    }
    log.writeLog(QStringLiteral("===== Request ====="));
    EXPECT_FALSE(QFile::exists(temp.dataFolder()));
}

INSTANTIATE_TEST_SUITE_P(Values, LogSwitchedOff, ::testing::Values(nullptr, "0", " 0 ", "   0"));

class LogSwitchedOn : public RequestLogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogSwitchedOn, AppendsOneTimeStampedLine) {
    temp.setLog(QString::fromLatin1(GetParam()));
    log.writeLog(QStringLiteral("===== Request ====="));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 ===== Request =====\r\n");
}

INSTANTIATE_TEST_SUITE_P(Values, LogSwitchedOn, ::testing::Values("1", "", "yes", "\t0", "00"));

TEST_F(RequestLogTest, LogFileIsInTheConfiguredDataFolder) {
    EXPECT_EQ(log.filePath(), temp.logFile());
    LogLocations defaults;
    QFile::remove(defaults.where().systemConfigDirs.first() + "/Vendaria/terminal.conf");
    EXPECT_EQ(RequestLog(defaults.where(), clock).filePath(), "/var/lib/vendaria/VendariaLog.txt");
}

TEST_F(RequestLogTest, TimeStampHasHourWithoutLeadingZero) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("a"));
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(19, 7, 2)));
    log.writeLog(QStringLiteral("b"));
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 9)));
    log.writeLog(QStringLiteral("c"));
    EXPECT_EQ(temp.logContent(),
              "2024-03-05 9:07:02 a\r\n"
              "2024-03-05 19:07:02 b\r\n"
              "2025-12-31 0:00:09 c\r\n");
}

// The time stamp is written out without Qt's format parser; it must match that format.
TEST_F(RequestLogTest, TimeStampMatchesTheDocumentedFormatForAnyYear) {
    temp.setLog(QStringLiteral("1"));
    const QDateTime moments[] = {QDateTime(QDate(1, 1, 1), QTime(0, 0, 0)),
                                 QDateTime(QDate(987, 6, 5), QTime(4, 3, 2)),
                                 QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
                                 QDateTime(QDate(9999, 1, 2), QTime(10, 0, 1)),
                                 QDateTime(QDate(10000, 1, 2), QTime(10, 0, 1)),
                                 QDateTime(QDate(-44, 3, 15), QTime(12, 0, 0)),
                                 QDateTime()};
    QByteArray expected;
    for (const QDateTime& moment : moments) {
        clock.set(moment);
        log.writeLog(QStringLiteral("x"));
        expected += moment.toString(u"yyyy-MM-dd H:mm:ss ").toLatin1() + "x\r\n";
    }
    EXPECT_EQ(temp.logContent(), expected);
}

TEST_F(RequestLogTest, ATargetAppendsEachEntryAtOnceAndKeepsItsSwitch) {
    temp.setLog(QStringLiteral("1"));
    const RequestLog::Target target = log.target();
    ASSERT_TRUE(target.isOn());
    target.write(QStringLiteral("one"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 one\r\n");
    temp.setLog(QStringLiteral("0"));
    target.write(QStringLiteral("two"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 one\r\n2024-03-05 9:07:02 two\r\n");
    EXPECT_FALSE(log.target().isOn());
    EXPECT_FALSE(RequestLog::Target().isOn());
}

TEST_F(RequestLogTest, EntriesOfOneMomentAreAppendedTogetherInOrder) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("before"));
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(19, 7, 3)));
    log.target().write({QStringLiteral("===== Response ====="), QStringLiteral(" a\r\nb ")});
    RequestLog::Target().write({QStringLiteral("never")});
    EXPECT_EQ(temp.logContent(),
              "2024-03-05 9:07:02 before\r\n"
              "2024-03-05 19:07:03 ===== Response =====\r\n"
              "2024-03-05 19:07:03 a\r\n" +
                  kIndent + "b\r\n");
}

TEST_F(RequestLogTest, ATargetFromTheCallersReadingUsesItsSwitchAndDataFolder) {
    const QString other = temp.root() + QStringLiteral("/other");
    TempSettingsLocations::writeTerminalConf(temp.where().systemConfigDirs.first(),
                                             "[Paths]\ndata=" + other.toUtf8() + "\n");
    const auto config = settings::InstallationConfig(temp.where()).read();
    EXPECT_FALSE(log.target(QStringLiteral(" 0 "), config).isOn());
    log.target(QStringLiteral("1"), config).write(QStringLiteral("there"));
    QFile file(other + QStringLiteral("/VendariaLog.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "2024-03-05 9:07:02 there\r\n");
}

TEST_F(RequestLogTest, ContinuationLinesAreIndentedBy20Spaces) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("sessions\r\ndevice=*****\r\napi_version=150%2E0"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 sessions\r\n" + kIndent + "device=*****\r\n" +
                                     kIndent + "api_version=150%2E0\r\n");
}

TEST_F(RequestLogTest, OnlyBlanksAtBothEndsAreRemoved) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("   inner  spaces stay   "));
    log.writeLog(QStringLiteral("\tlone\nfeed\r\n"));
    EXPECT_EQ(temp.logContent(),
              "2024-03-05 9:07:02 inner  spaces stay\r\n"
              "2024-03-05 9:07:02 \tlone\nfeed\r\n" +
                  kIndent + "\r\n");
}

TEST_F(RequestLogTest, WrittenInWindows1252) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("Gerät 5 € ł"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 Ger\xe4t 5 \x80 ?\r\n");
}

TEST_F(RequestLogTest, SettingIsReadOnEveryCall) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("one"));
    temp.setLog(QStringLiteral("0"));
    log.writeLog(QStringLiteral("two"));
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("three"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 one\r\n2024-03-05 9:07:02 three\r\n");
}

TEST_F(RequestLogTest, OnlyEverAppends) {
    temp.setLog(QStringLiteral("1"));
    QDir().mkpath(temp.dataFolder());
    {
        QFile file(temp.logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier entries\r\n");
    }
    log.writeLog(QStringLiteral("new"));
    EXPECT_EQ(temp.logContent(), "earlier entries\r\n2024-03-05 9:07:02 new\r\n");
}

// A log of 10 MiB is renamed with the suffix .1, replacing an older one, and the entry begins
// a new log with the rights of a new one.
TEST_F(RequestLogTest, ALogThatWouldPass10MiBIsRenamedAndBegunAnew) {
    temp.setLog(QStringLiteral("1"));
    QDir().mkpath(temp.dataFolder());
    writeFile(temp.logFile() + ".1", "oldest entries\r\n");
    const QByteArray full = QByteArray(RequestLog::kRotateAt - 27, 'x') + "\r\n";
    writeFile(temp.logFile(), full);
    log.writeLog(QStringLiteral("fits"));  // 25 bytes with its time stamp: up to the limit
    EXPECT_EQ(QFileInfo(temp.logFile()).size(), RequestLog::kRotateAt);
    EXPECT_EQ(FileContent(temp.logFile() + ".1"), "oldest entries\r\n");

    log.writeLog(QStringLiteral("next"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 next\r\n");
    EXPECT_EQ(FileMode(temp.logFile()), 0660);
    EXPECT_EQ(FileContent(temp.logFile() + ".1"), full + "2024-03-05 9:07:02 fits\r\n");
}

// Something planted at VendariaLog.txt.1 that a rename cannot replace stops the rotation, not
// the log: entries go on into it up to twice its limit, and the technician learns why.
TEST_F(RequestLogTest, ALogThatCannotBeRotatedGoesOnUpToTwiceItsLimit) {
    temp.setLog(QStringLiteral("1"));
    ASSERT_TRUE(QDir().mkpath(temp.logFile() + ".1"));
    writeFile(temp.logFile(), "full\r\n");
    ASSERT_TRUE(QFile::resize(temp.logFile(), RequestLog::kRotateAt));
    EXPECT_EQ(RequestLog::rotationProblem(temp.logFile()),
              temp.logFile() +
                  ".1 ist keine Datei: VendariaLog.txt kann nicht dorthin gewechselt werden und "
                  "wächst über 10 MiB hinaus (bis 20 MiB, danach gehen Einträge verloren)");

    log.writeLog(QStringLiteral("next"));
    EXPECT_EQ(QFileInfo(temp.logFile()).size(), RequestLog::kRotateAt + 25);
    EXPECT_TRUE(temp.logContent().endsWith("2024-03-05 9:07:02 next\r\n"));

    ASSERT_TRUE(QFile::resize(temp.logFile(), 2 * RequestLog::kRotateAt - 24));
    log.writeLog(QStringLiteral("lost"));
    EXPECT_EQ(QFileInfo(temp.logFile()).size(), 2 * RequestLog::kRotateAt - 24);
    EXPECT_TRUE(QFileInfo(temp.logFile() + ".1").isDir());

    QDir().rmdir(temp.logFile() + ".1");
    EXPECT_TRUE(RequestLog::rotationProblem(temp.logFile())
                    .startsWith(temp.logFile() + " ist größer als 10 MiB"));
    log.writeLog(QStringLiteral("rotated"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 rotated\r\n");
    EXPECT_EQ(RequestLog::rotationProblem(temp.logFile()), QString());
}

TEST_F(RequestLogTest, FolderThatCannotBeCreatedLosesTheEntrySilently) {
    temp.setLog(QStringLiteral("1"));
    QFile blocker(temp.root() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TempSettingsLocations::writeTerminalConf(
        temp.where().systemConfigDirs.first(),
        "[Paths]\ndata=" + (temp.root() + "/blocker/vendaria").toUtf8());
    log.writeLog(QStringLiteral("lost"));
    EXPECT_EQ(QFileInfo(temp.root() + "/blocker").size(), 0);
    EXPECT_EQ(log.filePath(), temp.root() + "/blocker/vendaria/VendariaLog.txt");
}

TEST_F(RequestLogTest, LogFileThatCannotBeOpenedLosesTheEntrySilently) {
    temp.setLog(QStringLiteral("1"));
    QDir().mkpath(temp.logFile());  // a folder where the file should be
    log.writeLog(QStringLiteral("lost"));
    EXPECT_TRUE(QFileInfo(temp.logFile()).isDir());
}

// Every till user (the data folder's group) appends to the log; other users never see it. The
// rights do not depend on the umask (the tables of the platform's tests show that).
TEST_F(RequestLogTest, NewLogIsReadAndWrittenByOwnerAndGroupOnly) {
    temp.setLog(QStringLiteral("1"));
    log.writeLog(QStringLiteral("first"));
    EXPECT_EQ(FileMode(temp.logFile()), 0660);
    EXPECT_EQ(FileMode(temp.dataFolder()), 0770);
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 first\r\n");
}

TEST_F(RequestLogTest, AnExistingLogAndFolderKeepTheRightsTheirAdministratorGaveThem) {
    temp.setLog(QStringLiteral("1"));
    ASSERT_TRUE(QDir().mkpath(temp.dataFolder()));
    ASSERT_TRUE(QFile::setPermissions(temp.dataFolder(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadGroup |
                                                             QFile::ExeGroup));
    log.writeLog(QStringLiteral("first"));
    ASSERT_TRUE(QFile::setPermissions(temp.logFile(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    log.writeLog(QStringLiteral("second"));
    EXPECT_EQ(FileMode(temp.logFile()), 0640);
    EXPECT_EQ(FileMode(temp.dataFolder()), 0750);
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 first\r\n2024-03-05 9:07:02 second\r\n");
}

}  // namespace
