#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "service/RequestLog.h"
#include "service/tests/ServiceTestSupport.h"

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
    log.WriteLog(QStringLiteral("===== Request ====="));
    EXPECT_FALSE(QFile::exists(temp.dataFolder()));
}

INSTANTIATE_TEST_SUITE_P(Values, LogSwitchedOff, ::testing::Values(nullptr, "0", " 0 ", "   0"));

class LogSwitchedOn : public RequestLogTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogSwitchedOn, AppendsOneTimeStampedLine) {
    temp.setLog(QString::fromLatin1(GetParam()));
    log.WriteLog(QStringLiteral("===== Request ====="));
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
    log.WriteLog(QStringLiteral("a"));
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(19, 7, 2)));
    log.WriteLog(QStringLiteral("b"));
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 9)));
    log.WriteLog(QStringLiteral("c"));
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
        log.WriteLog(QStringLiteral("x"));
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
    log.WriteLog(QStringLiteral("before"));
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
    log.WriteLog(QStringLiteral("sessions\r\ndevice=*****\r\napi_version=150%2E0"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 sessions\r\n" + kIndent + "device=*****\r\n" +
                                     kIndent + "api_version=150%2E0\r\n");
}

TEST_F(RequestLogTest, OnlyBlanksAtBothEndsAreRemoved) {
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("   inner  spaces stay   "));
    log.WriteLog(QStringLiteral("\tlone\nfeed\r\n"));
    EXPECT_EQ(temp.logContent(),
              "2024-03-05 9:07:02 inner  spaces stay\r\n"
              "2024-03-05 9:07:02 \tlone\nfeed\r\n" +
                  kIndent + "\r\n");
}

TEST_F(RequestLogTest, WrittenInWindows1252) {
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("Gerät 5 € ł"));
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 Ger\xe4t 5 \x80 ?\r\n");
}

TEST_F(RequestLogTest, SettingIsReadOnEveryCall) {
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("one"));
    temp.setLog(QStringLiteral("0"));
    log.WriteLog(QStringLiteral("two"));
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("three"));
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
    log.WriteLog(QStringLiteral("new"));
    EXPECT_EQ(temp.logContent(), "earlier entries\r\n2024-03-05 9:07:02 new\r\n");
}

TEST_F(RequestLogTest, FolderThatCannotBeCreatedLosesTheEntrySilently) {
    temp.setLog(QStringLiteral("1"));
    QFile blocker(temp.root() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TempSettingsLocations::writeTerminalConf(
        temp.where().systemConfigDirs.first(),
        "[Paths]\ndata=" + (temp.root() + "/blocker/vendaria").toUtf8());
    log.WriteLog(QStringLiteral("lost"));
    EXPECT_EQ(QFileInfo(temp.root() + "/blocker").size(), 0);
    EXPECT_EQ(log.filePath(), temp.root() + "/blocker/vendaria/VendariaLog.txt");
}

TEST_F(RequestLogTest, LogFileThatCannotBeOpenedLosesTheEntrySilently) {
    temp.setLog(QStringLiteral("1"));
    QDir().mkpath(temp.logFile());  // a folder where the file should be
    log.WriteLog(QStringLiteral("lost"));
    EXPECT_TRUE(QFileInfo(temp.logFile()).isDir());
}

// A write-protected log file. Root may write any file, so as root the entry is written by a
// child process that has given up root first.
TEST_F(RequestLogTest, WriteProtectedLogFileLosesTheEntrySilently) {
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("before"));
    const QByteArray before = temp.logContent();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(temp.logFile()).constData(), 0444), 0);
    if (::geteuid() != 0) {
        log.WriteLog(QStringLiteral("refused"));
        EXPECT_EQ(temp.logContent(), before);
        return;
    }
    // The child must still read its settings: hand the temp tree to the unprivileged user.
    const uid_t nobody = 65534;
    for (const QString& path : temp.allFiles() + QStringList{temp.root()}) {
        if (path != temp.logFile()) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody, nobody), 0);
        }
    }
    QDirIterator dirs(temp.root(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        ASSERT_EQ(::chown(QFile::encodeName(dirs.next()).constData(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(temp.logFile()).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(temp.dataFolder()).constData(), 0555), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(3);
        }
        if (settings::UserSettings(temp.where()).read(settings::Key::log) != "1") {
            ::_exit(4);  // the child could not read the setting: the test would prove nothing
        }
        log.WriteLog(QStringLiteral("refused"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(temp.logContent(), before);
}

// ---- what a local user may put in the log's place ----

// A link or a FIFO where the log should be: the entry is lost, and nothing behind it changes.
enum class Planted { LinkToOwnFile, DanglingLink, FifoWithReader };

class PlantedLogFile : public RequestLogTest, public ::testing::WithParamInterface<Planted> {
protected:
    void SetUp() override {
        temp.setLog(QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(temp.dataFolder()));
    }
    QByteArray path(const QString& file) const { return QFile::encodeName(file); }
};

TEST_P(PlantedLogFile, IsNeverWrittenThrough) {
    const QString victim = temp.root() + QStringLiteral("/victim.txt");
    switch (GetParam()) {
        case Planted::LinkToOwnFile: {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("owned by the test\n");
            file.close();
            ASSERT_EQ(::chmod(path(victim).constData(), 0600), 0);
            ASSERT_EQ(::symlink(path(victim).constData(), path(temp.logFile()).constData()), 0);
            break;
        }
        case Planted::DanglingLink:
            ASSERT_EQ(::symlink(path(victim).constData(), path(temp.logFile()).constData()), 0);
            break;
        case Planted::FifoWithReader:
            ASSERT_EQ(::mkfifo(path(temp.logFile()).constData(), 0666), 0);
            break;
    }
    const int reader = GetParam() == Planted::FifoWithReader
                           ? ::open(path(temp.logFile()).constData(), O_RDONLY | O_NONBLOCK)
                           : -1;

    log.WriteLog(QStringLiteral("secret entry"));

    if (GetParam() == Planted::FifoWithReader) {
        ASSERT_GE(reader, 0);
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "an entry went into the FIFO";
        ::close(reader);
        return;
    }
    EXPECT_TRUE(QFileInfo(temp.logFile()).isSymLink());
    if (GetParam() == Planted::DanglingLink) {
        EXPECT_FALSE(QFileInfo::exists(victim)) << "the link's target was created";
        return;
    }
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "owned by the test\n");
    struct stat info {};
    ASSERT_EQ(::stat(path(victim).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedLogFile,
                         ::testing::Values(Planted::LinkToOwnFile, Planted::DanglingLink,
                                           Planted::FifoWithReader),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Planted::LinkToOwnFile:
                                     return "LinkToOwnFile";
                                 case Planted::DanglingLink:
                                     return "DanglingLink";
                                 default:
                                     return "FifoWithReader";
                             }
                         });

// Restores the process's umask when the test ends.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

class LogFileMode : public RequestLogTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(LogFileMode, NewLogIsReadAndWrittenByOwnerAndGroupWhateverTheUmask) {
    temp.setLog(QStringLiteral("1"));
    const ScopedUmask mask(GetParam());
    log.WriteLog(QStringLiteral("first"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(temp.logFile()).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 first\r\n");
}

INSTANTIATE_TEST_SUITE_P(Umasks, LogFileMode, ::testing::Values(0000, 0002, 0022, 0077));

TEST_F(RequestLogTest, AnExistingLogKeepsTheModeItsAdministratorGaveIt) {
    temp.setLog(QStringLiteral("1"));
    log.WriteLog(QStringLiteral("first"));
    const QByteArray file = QFile::encodeName(temp.logFile());
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    log.WriteLog(QStringLiteral("second"));
    struct stat info {};
    ASSERT_EQ(::stat(file.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(temp.logContent(), "2024-03-05 9:07:02 first\r\n2024-03-05 9:07:02 second\r\n");
}

}  // namespace
