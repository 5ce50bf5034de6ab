// The rotated log under two processes that append to it at once, as the terminal and
// vendaria-ctl do: no entry is lost, and the older log is never replaced by a short one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <iostream>

#include "platform/FileAccess.h"
#include "platform/linux/tests/RealFiles.h"

namespace {

constexpr int kRounds = 100;
constexpr int kEntriesPerProcess = 1000;
constexpr int kEntrySize = 32;
// Two processes' entries pass the limit once, but fit in the log and its older one: a round
// rotates once and loses nothing.
constexpr qint64 kLimit = 48000;
static_assert(2 * kEntriesPerProcess * kEntrySize > kLimit);
static_assert(2 * kEntriesPerProcess * kEntrySize < 2 * (kLimit - kEntrySize));

// "P1 E00042", padded to kEntrySize bytes with its line break.
QByteArray entry(int process, int number) {
    QByteArray text = "P" + QByteArray::number(process) + " E" + QByteArray::number(number);
    return text.leftJustified(kEntrySize - 1, '.') + '\n';
}

pid_t appendInChild(const QString& log, int process) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (int n = 0; n < kEntriesPerProcess; ++n) {
            platform::appendToRotatedFile(log, entry(process, n), platform::Sharing::GroupWrites,
                                          kLimit);
        }
        ::_exit(0);
    }
    return child;
}

struct RoundResult {
    int lost = 0;
    bool shortOlderLog = false;
};

RoundResult runRound(const QString& folder) {
    const QString log = folder + QStringLiteral("/log");
    const pid_t first = appendInChild(log, 1);
    const pid_t second = appendInChild(log, 2);
    for (const pid_t child : {first, second}) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    const QByteArray older = contentOf(log + QStringLiteral(".1"));
    QSet<QByteArray> found;
    for (const QByteArray& line : (older + contentOf(log)).split('\n')) {
        found.insert(line + '\n');
    }
    RoundResult result;
    for (int process = 1; process <= 2; ++process) {
        for (int n = 0; n < kEntriesPerProcess; ++n) {
            result.lost += found.contains(entry(process, n)) ? 0 : 1;
        }
    }
    result.shortOlderLog = older.size() <= kLimit - kEntrySize;
    return result;
}

TEST(RotatedLogProcesses, TwoProcessesAppendingAndRotatingLoseNoEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int lost = 0;
    int shortOlderLogs = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString folder = dir.filePath(QString::number(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        const RoundResult result = runRound(folder);
        lost += result.lost;
        shortOlderLogs += result.shortOlderLog ? 1 : 0;
        QDir(folder).removeRecursively();
    }
    std::cout << "entries lost: " << lost << " of " << kRounds * 2 * kEntriesPerProcess
              << "; rounds whose older log was replaced by a short one: " << shortOlderLogs
              << " of " << kRounds << '\n';
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(shortOlderLogs, 0);
}

}  // namespace
