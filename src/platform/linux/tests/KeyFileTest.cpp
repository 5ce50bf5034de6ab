// The key file against damage, read failures that are not damage, and several instances
// creating it at once.

#include "platform/KeyFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "platform/linux/tests/RealFiles.h"

namespace {

using platform::KeyFile;
using Kind = platform::KeyFileState::Kind;

constexpr qsizetype kKeySize = 32;

// Runs body in a child process and gives its exit code (-1 when it did not exit normally).
int exitCodeInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A key file in a fresh folder; obtain() hands it a new key of its own each call, counted.
class KeyFileTest : public ::testing::Test {
protected:
    QString keyFolder() const { return dir.path(); }
    QString keyPath() const { return dir.filePath(QStringLiteral("token.key")); }
    void writeKeyFile(const QByteArray& content) const {
        QFile f(keyPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    std::optional<QByteArray> obtain() {
        return key.obtain([this]() -> std::optional<QByteArray> {
            ++newKeys;
            return QByteArray(kKeySize, char('a' + newKeys));
        });
    }
    // Everything in the key folder but the key itself (temporary files left behind).
    QStringList strayFiles() const {
        QStringList names = QDir(keyFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("token.key"));
        return names;
    }

    QTemporaryDir dir;
    KeyFile key{keyPath(), kKeySize};
    int newKeys = 0;
};

TEST_F(KeyFileTest, MissingKeyIsCreatedOnceForTheOwnerOnly) {
    EXPECT_EQ(key.read().kind, Kind::Missing);
    const auto first = obtain();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, QByteArray(kKeySize, 'b'));
    EXPECT_EQ(modeOf(keyPath()), 0600);
    EXPECT_EQ(obtain(), first);
    EXPECT_EQ(newKeys, 1);
    EXPECT_EQ(key.read().kind, Kind::Valid);
    EXPECT_EQ(key.read().secret, *first);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

TEST_F(KeyFileTest, NoKeyWhenNoNewOneCanBeMade) {
    EXPECT_FALSE(key.obtain([] { return std::optional<QByteArray>(); }).has_value());
    EXPECT_FALSE(key.obtain([] { return std::optional<QByteArray>("short"); }).has_value());
    EXPECT_EQ(key.read().kind, Kind::Missing);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

class DamagedKeyFile : public KeyFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedKeyFile, OfTheWrongSizeIsReplacedWhole) {
    writeKeyFile(QByteArray(GetParam(), 'k'));
    EXPECT_EQ(key.read().kind, Kind::Damaged);
    const auto secret = obtain();
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(contentOf(keyPath()), *secret);
    EXPECT_EQ(modeOf(keyPath()), 0600);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DamagedKeyFile, ::testing::Values(0, 1, 31, 33, 4096));

// A link or a FIFO in the key's place is neither read nor replaced (and a FIFO never blocks).
TEST_F(KeyFileTest, LinkOrFifoInItsPlaceIsUnreadableAndStays) {
    const QString other = dir.filePath(QStringLiteral("other"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kKeySize, 'o'));
    f.close();
    ASSERT_EQ(::symlink(path(other).constData(), path(keyPath()).constData()), 0);
    EXPECT_EQ(key.read().kind, Kind::Unreadable);
    EXPECT_FALSE(obtain().has_value());
    EXPECT_TRUE(QFileInfo(keyPath()).isSymLink());

    ASSERT_TRUE(QFile::remove(keyPath()));
    ASSERT_EQ(::mkfifo(path(keyPath()).constData(), 0600), 0);
    EXPECT_EQ(key.read().kind, Kind::Unreadable);
    EXPECT_FALSE(obtain().has_value());
    EXPECT_EQ(newKeys, 0);
}

// A key file that cannot be read just now is not damaged: it stays, and no other key is
// handed out meanwhile.
enum class ReadFailure { NoDescriptorLeft, NoRight };

class TransientReadFailure : public KeyFileTest, public ::testing::WithParamInterface<ReadFailure> {
protected:
    // Makes the key file unreadable for the process that calls it (a child).
    static bool failReads(ReadFailure failure) {
        if (failure == ReadFailure::NoDescriptorLeft) {
            const rlimit few{32, 32};
            if (::setrlimit(RLIMIT_NOFILE, &few) != 0) {
                return false;
            }
            while (::dup(STDERR_FILENO) >= 0) {
            }
            return errno == EMFILE;
        }
        const uid_t nobody = 65534;
        return ::geteuid() != 0 || (::setgid(nobody) == 0 && ::setuid(nobody) == 0);
    }
    // For the unprivileged child: the folder is its own, the key file closed to it.
    void prepareNoRight() const {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path(keyFolder()).constData(), 65534, 65534), 0);
            ASSERT_EQ(::chown(path(keyPath()).constData(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(path(keyPath()).constData(), 0), 0);
    }
};

TEST_P(TransientReadFailure, LeavesTheKeyFileAsItIs) {
    const auto secret = obtain();
    ASSERT_TRUE(secret.has_value());
    if (GetParam() == ReadFailure::NoRight) {
        prepareNoRight();
    }

    const int code = exitCodeInChild([this] {
        if (!failReads(GetParam())) {
            return 3;  // the failure could not be brought about: the test would prove nothing
        }
        return obtain().has_value() ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "1: a key was handed out; 3: no read failure";

    ASSERT_EQ(::chmod(path(keyPath()).constData(), 0600), 0);
    EXPECT_EQ(contentOf(keyPath()), *secret) << "the key file was replaced";
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Failures, TransientReadFailure,
                         ::testing::Values(ReadFailure::NoDescriptorLeft, ReadFailure::NoRight),
                         [](const auto& info) {
                             return info.param == ReadFailure::NoRight ? "NoRight"
                                                                       : "NoDescriptorLeft";
                         });

// Several instances start at once without a key: one key file results, and every instance
// uses the key that won.
TEST_F(KeyFileTest, ConcurrentCreatorsAllUseTheOneKeyThatWon) {
    constexpr int kInstances = 6;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    QList<pid_t> children;
    QStringList outputs;
    for (int i = 0; i < kInstances; ++i) {
        outputs.append(dir.filePath(QStringLiteral("obtained-%1").arg(i)));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char byte = 0;
            (void)!::read(start[0], &byte, 1);  // returns when the parent closes its end
            const auto secret = key.obtain([i] { return QByteArray(kKeySize, char('A' + i)); });
            QFile output(outputs.last());
            const bool saved = secret && output.open(QIODevice::WriteOnly) &&
                               output.write(*secret) == kKeySize && output.flush();
            ::_exit(saved ? 0 : 1);
        }
        children.append(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QByteArray winner = contentOf(keyPath());
    ASSERT_EQ(winner.size(), kKeySize);
    for (const QString& output : outputs) {
        EXPECT_EQ(contentOf(output), winner) << "a key that lost the race was used";
        QFile::remove(output);
    }
    EXPECT_EQ(modeOf(keyPath()), 0600);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

}  // namespace
