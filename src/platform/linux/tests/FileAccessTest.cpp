// Files and folders with the rights of their sharing, whatever the umask, the append-only log
// file and the line file of several writers, against what a local user may put in their place.

#include "platform/FileAccess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/linux/tests/RealFiles.h"
#include "support/linux/ChildProcess.h"
#include "support/linux/FileSizeLimit.h"

namespace {

using platform::Sharing;

const char* nameOf(Sharing sharing) {
    switch (sharing) {
        case Sharing::OwnerOnly:
            return "OwnerOnly";
        case Sharing::GroupReads:
            return "GroupReads";
        case Sharing::GroupWrites:
            return "GroupWrites";
        case Sharing::EveryoneReads:
            return "EveryoneReads";
    }
    return "?";
}

class FileAccessTest : public ::testing::Test {
protected:
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& name, const QByteArray& content) const {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QTemporaryDir dir;
};

// ---- rights whatever the umask ----

struct ModeCase {
    Sharing sharing;
    mode_t umask;
    int fileMode;
    int folderMode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << nameOf(c.sharing) << " umask " << std::oct << c.umask;
}

class SharingMode : public FileAccessTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SharingMode, NewFileGetsTheRightsOfItsSharing) {
    const ScopedUmask mask(GetParam().umask);
    ASSERT_TRUE(platform::makeFile(file("new"), GetParam().sharing));
    EXPECT_EQ(modeOf(file("new")), GetParam().fileMode);
}

TEST_P(SharingMode, ExistingFileGetsExactlyTheRightsOfItsSharing) {
    write(file("old"), "kept");
    ASSERT_EQ(::chmod(path(file("old")).constData(), 0666), 0);
    const ScopedUmask mask(GetParam().umask);
    ASSERT_TRUE(platform::makeFile(file("old"), GetParam().sharing));
    EXPECT_EQ(modeOf(file("old")), GetParam().fileMode);
    EXPECT_EQ(contentOf(file("old")), "kept");
}

TEST_P(SharingMode, NewFolderGetsTheRightsOfItsSharing) {
    const ScopedUmask mask(GetParam().umask);
    ASSERT_TRUE(platform::makeFolder(file("a/b/new"), GetParam().sharing));
    EXPECT_EQ(modeOf(file("a/b/new")), GetParam().folderMode);
}

TEST_P(SharingMode, NewLogFileGetsTheRightsOfItsSharing) {
    const ScopedUmask mask(GetParam().umask);
    ASSERT_TRUE(platform::appendToFile(file("log"), "first\n", GetParam().sharing));
    EXPECT_EQ(modeOf(file("log")), GetParam().fileMode);
    EXPECT_EQ(contentOf(file("log")), "first\n");
}

TEST_P(SharingMode, ReplacedFileGetsTheRightsOfItsSharing) {
    write(file("status"), "old");
    ASSERT_EQ(::chmod(path(file("status")).constData(), 0666), 0);
    const ScopedUmask mask(GetParam().umask);
    ASSERT_TRUE(platform::replaceFile(file("status"), "new", GetParam().sharing));
    EXPECT_EQ(modeOf(file("status")), GetParam().fileMode);
    ASSERT_TRUE(platform::replaceFile(file("fresh"), "first", GetParam().sharing));
    EXPECT_EQ(modeOf(file("fresh")), GetParam().fileMode);
}

INSTANTIATE_TEST_SUITE_P(Umasks, SharingMode,
                         ::testing::Values(ModeCase{Sharing::OwnerOnly, 0000, 0600, 0700},
                                           ModeCase{Sharing::OwnerOnly, 0077, 0600, 0700},
                                           ModeCase{Sharing::GroupReads, 0000, 0640, 0750},
                                           ModeCase{Sharing::GroupReads, 0022, 0640, 0750},
                                           ModeCase{Sharing::GroupReads, 0077, 0640, 0750},
                                           ModeCase{Sharing::GroupWrites, 0000, 0660, 0770},
                                           ModeCase{Sharing::GroupWrites, 0002, 0660, 0770},
                                           ModeCase{Sharing::GroupWrites, 0022, 0660, 0770},
                                           ModeCase{Sharing::GroupWrites, 0077, 0660, 0770},
                                           ModeCase{Sharing::EveryoneReads, 0000, 0644, 0755},
                                           ModeCase{Sharing::EveryoneReads, 0077, 0644, 0755}),
                         [](const auto& info) {
                             return std::string(nameOf(info.param.sharing)) + "Umask0" +
                                    std::to_string(info.param.umask >> 6 & 7) +
                                    std::to_string(info.param.umask >> 3 & 7) +
                                    std::to_string(info.param.umask & 7);
                         });

// ---- folders ----

// The package makes the shared folders set-group-id; what the terminal adds below them stays in
// their group.
TEST_F(FileAccessTest, FolderMadeInASetGroupIdFolderKeepsTheBit) {
    ASSERT_TRUE(QDir().mkpath(file("shared")));
    ASSERT_EQ(::chmod(path(file("shared")).constData(), 02770), 0);
    const ScopedUmask mask(0077);
    ASSERT_TRUE(platform::makeFolder(file("shared/Vendaria"), Sharing::GroupReads));
    EXPECT_EQ(modeOf(file("shared/Vendaria")), 02750);
}

class ExistingFolder : public FileAccessTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExistingFolder, KeepsTheRightsItsAdministratorGaveIt) {
    ASSERT_TRUE(QDir().mkpath(file("data")));
    ASSERT_EQ(::chmod(path(file("data")).constData(), mode_t(GetParam())), 0);
    for (const Sharing sharing : {Sharing::OwnerOnly, Sharing::GroupReads, Sharing::GroupWrites}) {
        EXPECT_TRUE(platform::makeFolder(file("data"), sharing));
        EXPECT_EQ(modeOf(file("data")), GetParam()) << nameOf(sharing);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExistingFolder, ::testing::Values(0755, 0700, 02750, 02770));

TEST_F(FileAccessTest, NoFolderWhereAFileStands) {
    write(file("blocker"), "x");
    EXPECT_FALSE(platform::makeFolder(file("blocker"), Sharing::GroupWrites));
    EXPECT_FALSE(platform::makeFolder(file("blocker/below"), Sharing::GroupWrites));
    EXPECT_FALSE(platform::makePrivateFolder(file("blocker/below")));
    EXPECT_EQ(contentOf(file("blocker")), "x");
}

TEST_F(FileAccessTest, PrivateFolderIsRestrictedAlsoWhenItExists) {
    ASSERT_TRUE(QDir().mkpath(file("private")));
    ASSERT_EQ(::chmod(path(file("private")).constData(), 0777), 0);
    const ScopedUmask mask(0);
    EXPECT_TRUE(platform::makePrivateFolder(file("private")));
    EXPECT_EQ(modeOf(file("private")), 0700);
    EXPECT_TRUE(platform::makePrivateFolder(file("new/private")));
    EXPECT_EQ(modeOf(file("new/private")), 0700);
}

// ---- what a local user may put in a file's place ----

// A link or a FIFO where the file should be: nothing is written or changed through it.
enum class Planted { LinkToOwnFile, DanglingLink, FifoWithReader, Folder };

const char* nameOf(Planted planted) {
    switch (planted) {
        case Planted::LinkToOwnFile:
            return "LinkToOwnFile";
        case Planted::DanglingLink:
            return "DanglingLink";
        case Planted::FifoWithReader:
            return "FifoWithReader";
        case Planted::Folder:
            return "Folder";
    }
    return "?";
}

class PlantedFile : public FileAccessTest, public ::testing::WithParamInterface<Planted> {
protected:
    void SetUp() override {
        switch (GetParam()) {
            case Planted::LinkToOwnFile:
                write(victim(), "owned by the test\n");
                ASSERT_EQ(::chmod(path(victim()).constData(), 0600), 0);
                ASSERT_EQ(::symlink(path(victim()).constData(), path(target()).constData()), 0);
                break;
            case Planted::DanglingLink:
                ASSERT_EQ(::symlink(path(victim()).constData(), path(target()).constData()), 0);
                break;
            case Planted::FifoWithReader:
                ASSERT_EQ(::mkfifo(path(target()).constData(), 0666), 0);
                ASSERT_EQ(::chmod(path(target()).constData(), 0666), 0);
                m_reader = ::open(path(target()).constData(), O_RDONLY | O_NONBLOCK);
                ASSERT_GE(m_reader, 0);
                break;
            case Planted::Folder:
                ASSERT_TRUE(QDir().mkpath(target()));
                break;
        }
    }
    void TearDown() override {
        if (m_reader >= 0) {
            ::close(m_reader);
        }
    }
    QString target() const { return file("target"); }
    QString victim() const { return file("victim.txt"); }

    // Nothing went through the planted entry, and the entry is still what it was.
    void expectUntouched() const {
        switch (GetParam()) {
            case Planted::LinkToOwnFile:
                EXPECT_EQ(contentOf(victim()), "owned by the test\n");
                EXPECT_EQ(modeOf(victim()), 0600);
                EXPECT_TRUE(QFileInfo(target()).isSymLink());
                break;
            case Planted::DanglingLink:
                EXPECT_FALSE(QFileInfo::exists(victim())) << "the link's target was created";
                EXPECT_TRUE(QFileInfo(target()).isSymLink());
                break;
            case Planted::FifoWithReader: {
                char byte = 0;
                EXPECT_LE(::read(m_reader, &byte, 1), 0) << "bytes went into the FIFO";
                EXPECT_EQ(modeOf(target()), 0666);
                break;
            }
            case Planted::Folder:
                EXPECT_TRUE(QFileInfo(target()).isDir());
                break;
        }
    }

private:
    int m_reader = -1;
};

TEST_P(PlantedFile, IsNeverAppendedTo) {
    EXPECT_FALSE(platform::appendToFile(target(), "secret entry\n", Sharing::GroupWrites));
    expectUntouched();
    EXPECT_FALSE(platform::appendToFile(target(), "secret entry\n", Sharing::GroupWrites,
                                        platform::Durability::Synced));
    expectUntouched();
    EXPECT_FALSE(platform::appendLine(dir.path(), QFileInfo(target()).fileName(), "secret entry\n",
                                      Sharing::GroupWrites));
    expectUntouched();
}

TEST_P(PlantedFile, IsNeverRotatedNorAppendedTo) {
    EXPECT_FALSE(
        platform::appendToRotatedFile(target(), "secret entry\n", Sharing::GroupWrites, 4));
    expectUntouched();
    EXPECT_EQ(modeOf(target() + ".1"), -1);
}

TEST_P(PlantedFile, IsNeverOpenedForReading) {
    const platform::FileForReading opened = platform::openFileForReading(dir.path(), "target");
    EXPECT_EQ(opened.status, platform::FileForReading::Status::NotRegular);
    EXPECT_EQ(opened.file, nullptr);
    expectUntouched();
}

TEST_P(PlantedFile, IsNeverMadeOrRestricted) {
    const ScopedUmask mask(0022);
    EXPECT_FALSE(platform::makeFile(target(), Sharing::GroupReads));
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Entries, PlantedFile,
                         ::testing::Values(Planted::LinkToOwnFile, Planted::DanglingLink,
                                           Planted::FifoWithReader, Planted::Folder),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A FIFO nobody reads: no write waits for a reader that never comes.
TEST_F(FileAccessTest, FifoWithoutReaderIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(path(file("fifo")).constData(), 0666), 0);
    EXPECT_FALSE(platform::appendToFile(file("fifo"), "entry\n", Sharing::GroupWrites));
    EXPECT_FALSE(platform::makeFile(file("fifo"), Sharing::GroupReads));
    EXPECT_FALSE(platform::isRegularFile(file("fifo")));
    EXPECT_EQ(platform::readWholeFile(file("fifo")), "");
    EXPECT_EQ(platform::openFileForReading(dir.path(), "fifo").status,
              platform::FileForReading::Status::NotRegular);
}

// ---- appending ----

TEST_F(FileAccessTest, AnExistingLogKeepsItsRightsAndGrows) {
    ASSERT_TRUE(platform::appendToFile(file("log"), "first\n", Sharing::GroupWrites));
    ASSERT_EQ(::chmod(path(file("log")).constData(), 0640), 0);
    ASSERT_TRUE(platform::appendToFile(file("log"), "second\n", Sharing::GroupWrites));
    EXPECT_EQ(modeOf(file("log")), 0640);
    EXPECT_EQ(contentOf(file("log")), "first\nsecond\n");
}

// A synced append (the booking journal's) writes and creates like any other.
TEST_F(FileAccessTest, ASyncedAppendCreatesAndGrowsTheFileTheSameWay) {
    const ScopedUmask mask(0077);
    ASSERT_TRUE(platform::appendToFile(file("journal"), "first\n", Sharing::GroupWrites,
                                       platform::Durability::Synced));
    ASSERT_TRUE(platform::appendToFile(file("journal"), "second\n", Sharing::GroupWrites,
                                       platform::Durability::Synced));
    EXPECT_EQ(modeOf(file("journal")), 0660);
    EXPECT_EQ(contentOf(file("journal")), "first\nsecond\n");
}

// ---- a log kept within a size ----

// A log of some bytes (none: no file), an older log beside it (none: no file), and what
// appending gives with a limit of 8 bytes.
struct RotationCase {
    const char* name;
    const char* log;
    const char* older;
    const char* appended;
    const char* logAfter;
    const char* olderAfter;
};

void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

class RotatedLog : public FileAccessTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotatedLog, IsRenamedOnceItWouldPassItsLimit) {
    const RotationCase& c = GetParam();
    const ScopedUmask mask(0077);
    const QString log = file("log");
    if (c.log) {
        write(log, c.log);
        ASSERT_EQ(::chmod(path(log).constData(), 0660), 0);
    }
    if (c.older) {
        write(log + ".1", c.older);
    }
    EXPECT_TRUE(platform::appendToRotatedFile(log, c.appended, Sharing::GroupWrites, 8));
    EXPECT_EQ(contentOf(log), c.logAfter);
    EXPECT_EQ(modeOf(log), 0660);
    if (c.olderAfter) {
        EXPECT_EQ(contentOf(log + ".1"), c.olderAfter);
    } else {
        EXPECT_EQ(modeOf(log + ".1"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, RotatedLog,
    ::testing::Values(
        RotationCase{"NoLogYet", nullptr, nullptr, "abc", "abc", nullptr},
        RotationCase{"BelowTheLimit", "abc", nullptr, "de", "abcde", nullptr},
        RotationCase{"UpToTheLimit", "abcde", nullptr, "fgh", "abcdefgh", nullptr},
        RotationCase{"PastTheLimit", "abcdef", nullptr, "ghi", "ghi", "abcdef"},
        RotationCase{"TheOlderLogIsReplaced", "abcdef", "old", "ghi", "ghi", "abcdef"},
        RotationCase{"AnEntryLongerThanTheLimitInAnEmptyLog", "", nullptr, "0123456789",
                     "0123456789", nullptr},
        RotationCase{"AnEntryLongerThanTheLimit", "a", nullptr, "0123456789", "0123456789", "a"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link in place of the older log is replaced, not followed; a folder there stops the
// rotation, and the log goes on past its limit up to twice the limit, no further.
TEST_F(FileAccessTest, TheOlderLogsPlaceIsNeverFollowed) {
    const QString log = file("log");
    write(file("victim.txt"), "owned by the test\n");
    write(log, "abcdef");
    ASSERT_EQ(::symlink(path(file("victim.txt")).constData(), path(log + ".1").constData()), 0);
    EXPECT_TRUE(platform::appendToRotatedFile(log, "ghi", Sharing::GroupWrites, 8));
    EXPECT_EQ(contentOf(file("victim.txt")), "owned by the test\n");
    EXPECT_FALSE(QFileInfo(log + ".1").isSymLink());
    EXPECT_EQ(contentOf(log + ".1"), "abcdef");

    ASSERT_TRUE(QFile::remove(log + ".1"));
    ASSERT_TRUE(QDir().mkpath(log + ".1"));
    EXPECT_TRUE(platform::appendToRotatedFile(log, "jklmnop", Sharing::GroupWrites, 8));
    EXPECT_TRUE(platform::appendToRotatedFile(log, "qrstuv", Sharing::GroupWrites, 8));
    EXPECT_FALSE(platform::appendToRotatedFile(log, "w", Sharing::GroupWrites, 8));
    EXPECT_EQ(contentOf(log), "ghijklmnopqrstuv");
    EXPECT_TRUE(QFileInfo(log + ".1").isDir());
}

// Anyone who may write the log may also lock it and keep the lock: writers then wait a
// moment, append without rotating, and never hang.
TEST_F(FileAccessTest, ALogLockedForGoodIsAppendedToWithoutRotating) {
    const QString log = file("log");
    write(log, "abcdef");
    const int holder = ::open(path(log).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_TRUE(platform::appendToRotatedFile(log, "ghi", Sharing::GroupWrites, 8));
    ::close(holder);
    EXPECT_EQ(contentOf(log), "abcdefghi");
    EXPECT_EQ(modeOf(log + ".1"), -1);
    EXPECT_TRUE(platform::appendToRotatedFile(log, "jkl", Sharing::GroupWrites, 8));
    EXPECT_EQ(contentOf(log), "jkl") << "rotated once the lock is free";
}

TEST_F(FileAccessTest, NoLogWithoutItsFolder) {
    EXPECT_FALSE(platform::appendToFile(file("missing/log"), "entry\n", Sharing::GroupWrites));
    EXPECT_FALSE(QFileInfo::exists(file("missing")));
}

// Root may write any file, so the append is made by a child that has given up root first.
TEST_F(FileAccessTest, WriteProtectedLogIsNotAppendedTo) {
    ASSERT_TRUE(platform::appendToFile(file("log"), "before\n", Sharing::GroupWrites));
    ASSERT_EQ(::chmod(path(file("log")).constData(), 0444), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(3);
        }
        ::_exit(platform::appendToFile(file("log"), "refused\n", Sharing::GroupWrites) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: appended; 3: could not give up root";
    EXPECT_EQ(contentOf(file("log")), "before\n");
}

// ---- replacing a whole file ----

TEST_F(FileAccessTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    write(file("status.json"), "a much longer old content\n");
    ASSERT_TRUE(platform::replaceFile(file("status.json"), "new\n", Sharing::GroupWrites));
    EXPECT_EQ(contentOf(file("status.json")), "new\n");
    ASSERT_TRUE(platform::replaceFile(file("status.json"), "", Sharing::GroupWrites));
    EXPECT_EQ(contentOf(file("status.json")), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"status.json"});
}

// A link in the file's place is itself replaced: its target is never written.
TEST_F(FileAccessTest, ReplacesALinkInsteadOfWritingThroughIt) {
    write(file("victim.txt"), "owned by the test\n");
    ASSERT_EQ(::symlink(path(file("victim.txt")).constData(), path(file("status")).constData()), 0);
    ASSERT_TRUE(platform::replaceFile(file("status"), "new", Sharing::GroupWrites));
    EXPECT_FALSE(QFileInfo(file("status")).isSymLink());
    EXPECT_EQ(contentOf(file("status")), "new");
    EXPECT_EQ(contentOf(file("victim.txt")), "owned by the test\n");
}

TEST_F(FileAccessTest, NoReplacementOfAFolderNorInAMissingFolder) {
    ASSERT_TRUE(QDir().mkpath(file("folder")));
    EXPECT_FALSE(platform::replaceFile(file("folder"), "new", Sharing::GroupWrites));
    EXPECT_TRUE(QFileInfo(file("folder")).isDir());
    EXPECT_FALSE(platform::replaceFile(file("missing/status"), "new", Sharing::GroupWrites));
    EXPECT_FALSE(QFileInfo::exists(file("missing")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A reader that opens the file while it is replaced again and again gets one content whole:
// never an empty file, a mix or a part.
TEST_F(FileAccessTest, AReaderNeverSeesAPartOfAReplacement) {
    const QByteArray first(256 * 1024, 'a');
    const QByteArray second(256 * 1024, 'b');
    ASSERT_TRUE(platform::replaceFile(file("published"), first, Sharing::EveryoneReads));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 200; ++i) {
            if (!platform::replaceFile(file("published"), i % 2 == 0 ? second : first,
                                       Sharing::EveryoneReads)) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    int torn = 0;
    int reads = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        const QByteArray seen = platform::readWholeFile(file("published"));
        torn += seen == first || seen == second ? 0 : 1;
        ++reads;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a replacement failed";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

// ---- lines appended by several writers ----

// The day file of a journal-like folder: lines appended by several processes at once.
class LineFile : public FileAccessTest {
protected:
    static QString name() { return QStringLiteral("day.jsonl"); }
    QString lineFile() const { return dir.filePath(name()); }
    bool append(const QByteArray& line,
                std::chrono::milliseconds lockWait = std::chrono::seconds(5)) const {
        return platform::appendLine(dir.path(), name(), line, Sharing::GroupWrites, lockWait);
    }
};

// Another process appending to the file as every writer does, under the file's lock: it takes
// the lock, writes first, holds the lock for holdFor and then writes rest. Returned once it
// holds the lock; pid -1 when it never did.
testsupport::StartedChild lockingWriter(const QString& file, const QByteArray& first,
                                        std::chrono::milliseconds holdFor, const QByteArray& rest) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return {};
    }
    const testsupport::StartedChild child = testsupport::startChild([&] {
        ::close(ready[0]);
        const int fd = ::open(path(file).constData(), O_WRONLY | O_APPEND | O_CREAT, 0660);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 ||
            ::write(fd, first.constData(), size_t(first.size())) != first.size() ||
            ::write(ready[1], "+", 1) != 1) {
            ::_exit(2);
        }
        std::this_thread::sleep_for(holdFor);
        if (::write(fd, rest.constData(), size_t(rest.size())) != rest.size()) {
            ::_exit(2);
        }
    });
    ::close(ready[1]);
    char byte = 0;
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!locked) {
        testsupport::finishChild(child);
        return {};
    }
    return child;
}

// A line that does not fit (the disk is full) leaves the file as it was, and the line of the
// next writer stands whole on its own.
struct RoomCase {
    const char* name;
    int room;  // bytes the file may still grow by
};

void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.name;
}

class LineThatDoesNotFit : public LineFile, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(LineThatDoesNotFit, LeavesTheFileAsItWas) {
    const QByteArray before = "{\"line\":1}\n{\"line\":2}\n";
    const QByteArray line = "{\"line\":3,\"text\":\"longer than the room\"}\n";
    write(lineFile(), before);
    const testsupport::ChildEnding child = testsupport::runInChild([&] {
        testsupport::limitFileSize(rlim_t(before.size() + GetParam().room));
        ::_exit(append(line) ? 1 : 0);
    });
    EXPECT_EQ(child.exitCode, 0) << "1: appended; 3: no size limit. " << child.standardError;
    EXPECT_EQ(contentOf(lineFile()), before);

    ASSERT_TRUE(append("{\"line\":4}\n"));
    EXPECT_EQ(contentOf(lineFile()), before + "{\"line\":4}\n");
}

INSTANTIATE_TEST_SUITE_P(Rooms, LineThatDoesNotFit,
                         ::testing::Values(RoomCase{"None", 0}, RoomCase{"OneByte", 1},
                                           RoomCase{"HalfTheLine", 20},
                                           RoomCase{"AllButItsNewline", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line left unfinished (its writer died while writing) keeps its bytes and is ended, so that
// the next line stands on its own.
struct EndingCase {
    const char* name;
    const char* before;  // nullptr: no file yet
    const char* after;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class LineAfter : public LineFile, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(LineAfter, StartsALineOfItsOwn) {
    if (GetParam().before) {
        write(lineFile(), GetParam().before);
    }
    ASSERT_TRUE(append("{\"next\":1}\n"));
    EXPECT_EQ(contentOf(lineFile()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineAfter,
    ::testing::Values(EndingCase{"NoFile", nullptr, "{\"next\":1}\n"},
                      EndingCase{"AnEmptyFile", "", "{\"next\":1}\n"},
                      EndingCase{"WholeLines", "{\"a\":1}\n", "{\"a\":1}\n{\"next\":1}\n"},
                      EndingCase{"AnUnfinishedLine",
                                 "{\"a\":1}\n{\"b\":", "{\"a\":1}\n{\"b\":\n{\"next\":1}\n"},
                      EndingCase{"OnlyAnUnfinishedLine", "{\"b\"", "{\"b\"\n{\"next\":1}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Another writer's line is finished before this one begins.
TEST_F(LineFile, WaitsForTheLockOfAnotherWriter) {
    const testsupport::StartedChild other =
        lockingWriter(lineFile(), "{\"other\":", std::chrono::milliseconds(300), "1}\n");
    ASSERT_GE(other.pid, 0) << "the other writer never took the lock";
    EXPECT_TRUE(append("{\"this\":2}\n"));
    const testsupport::ChildEnding ending = testsupport::finishChild(other);
    EXPECT_EQ(ending.exitCode, 0) << ending.standardError;
    EXPECT_EQ(contentOf(lineFile()), "{\"other\":1}\n{\"this\":2}\n");
}

// A writer that keeps the lock (a stuck or hostile process) stops no booking: the line is given
// up after the wait, and the file keeps what it had.
TEST_F(LineFile, GivesUpOnALockHeldPastItsWait) {
    const testsupport::StartedChild other =
        lockingWriter(lineFile(), "{\"other\":1}\n", std::chrono::seconds(60), "");
    ASSERT_GE(other.pid, 0) << "the other writer never took the lock";
    EXPECT_FALSE(append("{\"this\":2}\n", std::chrono::milliseconds(100)));
    ::kill(other.pid, SIGKILL);
    EXPECT_EQ(testsupport::finishChild(other).signal, SIGKILL);
    EXPECT_EQ(contentOf(lineFile()), "{\"other\":1}\n");
    EXPECT_TRUE(append("{\"this\":2}\n"));
    EXPECT_EQ(contentOf(lineFile()), "{\"other\":1}\n{\"this\":2}\n");
}

// Two processes appending at once while the disk fills up: the file holds only whole lines,
// each once, and exactly those their writers were told were written.
TEST_F(LineFile, TwoWritersAtOnceOnAFillingDiskLeaveOnlyWholeLines) {
    constexpr int kLines = 150;
    const auto writer = [this](int number) {
        return testsupport::startChild([this, number] {
            testsupport::limitFileSize(16 * 1024);
            for (int i = 0; i < kLines; ++i) {
                const QByteArray pad(i % 23 * 17, 'x');
                const QByteArray line = "{\"writer\":" + QByteArray::number(number) +
                                        ",\"line\":" + QByteArray::number(i) + ",\"pad\":\"" + pad +
                                        "\"}\n";
                const QByteArray written =
                    QByteArray::number(number) + ':' + QByteArray::number(i) + '\n';
                if (append(line) && ::write(STDERR_FILENO, written.constData(),
                                            size_t(written.size())) != written.size()) {
                    ::_exit(2);
                }
            }
        });
    };
    const testsupport::StartedChild first = writer(1);
    const testsupport::StartedChild second = writer(2);
    QSet<QByteArray> written;
    for (const testsupport::StartedChild& child : {first, second}) {
        const testsupport::ChildEnding ending = testsupport::finishChild(child);
        ASSERT_EQ(ending.exitCode, 0) << ending.standardError;
        for (const QByteArray& line : QByteArray::fromStdString(ending.standardError).split('\n')) {
            if (!line.isEmpty()) {
                written.insert(line);
            }
        }
    }
    EXPECT_LT(written.size(), 2 * kLines) << "the disk never filled";

    const QByteArray content = contentOf(lineFile());
    EXPECT_TRUE(content.endsWith('\n'));
    const QRegularExpression whole(
        QStringLiteral(R"(^\{"writer":(\d),"line":(\d+),"pad":"x*"\}$)"));
    QSet<QByteArray> found;
    int lines = 0;
    for (const QByteArray& line : content.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        ++lines;
        const QRegularExpressionMatch match = whole.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            ADD_FAILURE() << "not a whole line: " << line.toStdString();
            continue;
        }
        found.insert(match.captured(1).toLatin1() + ':' + match.captured(2).toLatin1());
    }
    EXPECT_EQ(found.size(), lines) << "a line stands twice";
    EXPECT_EQ(found, written);
}

// The folder itself is never a link, whatever it points to; a name never leaves the folder.
TEST_F(LineFile, AFolderThatIsALinkIsNeverWrittenThrough) {
    ASSERT_TRUE(QDir().mkpath(file("elsewhere")));
    ASSERT_EQ(::symlink(path(file("elsewhere")).constData(), path(file("journal")).constData()), 0);
    ASSERT_EQ(::symlink(path(file("missing")).constData(), path(file("dangling")).constData()), 0);
    EXPECT_FALSE(platform::appendLine(file("journal"), name(), "{}\n", Sharing::GroupWrites));
    EXPECT_TRUE(QDir(file("elsewhere")).isEmpty());
    EXPECT_FALSE(platform::appendLine(file("dangling"), name(), "{}\n", Sharing::GroupWrites));
    EXPECT_FALSE(QFileInfo::exists(file("missing")));
    EXPECT_FALSE(
        platform::appendLine(file("elsewhere"), "../escaped.jsonl", "{}\n", Sharing::GroupWrites));
    EXPECT_FALSE(QFileInfo::exists(file("escaped.jsonl")));
}

// The folders above it belong to the installation, which may place them where it likes.
TEST_F(LineFile, AFolderBelowALinkIsWrittenTo) {
    ASSERT_TRUE(QDir().mkpath(file("disk/journal")));
    ASSERT_EQ(::symlink(path(file("disk")).constData(), path(file("data")).constData()), 0);
    EXPECT_TRUE(platform::appendLine(file("data/journal"), name(), "{}\n", Sharing::GroupWrites));
    EXPECT_EQ(contentOf(file("disk/journal/day.jsonl")), "{}\n");
}

// ---- reading ----

TEST_F(FileAccessTest, ReadsAWholeFileOfSeveralBlocks) {
    QByteArray content;
    for (int i = 0; i < 3000; ++i) {
        content += QByteArray::number(i) + '\n';
    }
    write(file("conf"), content);
    EXPECT_TRUE(platform::isRegularFile(file("conf")));
    EXPECT_EQ(platform::readWholeFile(file("conf")), content);
    EXPECT_EQ(platform::readWholeFile(file("missing")), "");
    EXPECT_EQ(platform::readWholeFile(QString()), "");
}

TEST_F(FileAccessTest, RegularFileIsFoundThroughALinkButNotAFolder) {
    write(file("conf"), "x");
    ASSERT_EQ(::symlink(path(file("conf")).constData(), path(file("link")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(file("folder")));
    EXPECT_TRUE(platform::isRegularFile(file("link")));
    EXPECT_FALSE(platform::isRegularFile(file("folder")));
    EXPECT_FALSE(platform::isRegularFile(file("missing")));
}

// Opening for reading: a regular file, read whole; nothing through a link in the file's or the
// folder's place; a missing file or folder is missing.
TEST_F(FileAccessTest, OpensOnlyARegularFileInARealFolderForReading) {
    using Status = platform::FileForReading::Status;
    ASSERT_TRUE(QDir().mkpath(file("folder")));
    write(file("folder/day"), "line\n");
    ASSERT_EQ(::symlink("/dev/zero", path(file("folder/zero")).constData()), 0);
    ASSERT_EQ(::symlink(path(file("folder")).constData(), path(file("linked")).constData()), 0);

    platform::FileForReading opened = platform::openFileForReading(file("folder"), "day");
    ASSERT_EQ(opened.status, Status::Opened);
    ASSERT_NE(opened.file, nullptr);
    EXPECT_EQ(opened.file->readAll(), "line\n");
    EXPECT_EQ(platform::openFileForReading(file("folder"), "zero").status, Status::NotRegular);
    EXPECT_EQ(platform::openFileForReading(file("linked"), "day").status, Status::NotRegular);
    EXPECT_EQ(platform::openFileForReading(file("folder/day"), "day").status, Status::NotRegular);
    EXPECT_EQ(platform::openFileForReading(file("folder"), "missing").status, Status::Missing);
    EXPECT_EQ(platform::openFileForReading(file("missing"), "day").status, Status::Missing);
}

}  // namespace
