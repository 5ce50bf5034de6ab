// Core dumps switched off: the process is not dumpable and may write no core file.

#include "platform/CoreDumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>

namespace {

struct DumpState {
    int dumpable = -1;
    rlim_t softLimit = RLIM_INFINITY;
    rlim_t hardLimit = RLIM_INFINITY;
    bool switched = false;
};

// "Max core file size" of /proc/<pid>/limits: soft and hard limit as the kernel shows them.
QStringList coreLimitsOf(pid_t pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QString& line : QString::fromLatin1(limits.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Max core file size"))) {
            return line.mid(18).split(QRegularExpression(QStringLiteral("\\s+")),
                                      Qt::SkipEmptyParts);
        }
    }
    return {};
}

// A child with core dumps on (soft limit raised to the hard one, dumpable) switches them off,
// reports what it sees itself and waits until the parent has looked at it from outside.
TEST(CoreDumpsTest, AProcessThatSwitchesThemOffCannotDump) {
    int report[2];
    int release[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::close(release[1]);  // so that the parent closing its end releases the child
        rlimit limit{};
        ::getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        DumpState state;
        state.switched = platform::switchOffCoreDumps();
        state.dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        ::getrlimit(RLIMIT_CORE, &limit);
        state.softLimit = limit.rlim_cur;
        state.hardLimit = limit.rlim_max;
        const bool sent = ::write(report[1], &state, sizeof state) == ssize_t(sizeof state);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    ::close(release[0]);
    DumpState state;
    const bool received = ::read(report[0], &state, sizeof state) == ssize_t(sizeof state);
    const QStringList seenFromOutside = coreLimitsOf(child);
    ::close(release[1]);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(received);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(state.switched);
    EXPECT_EQ(state.dumpable, 0);
    EXPECT_EQ(state.softLimit, rlim_t(0));
    EXPECT_EQ(state.hardLimit, rlim_t(0)) << "a hard limit of 0 cannot be raised again";
    ASSERT_GE(seenFromOutside.size(), 2);
    EXPECT_EQ(seenFromOutside.mid(0, 2), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
}

}  // namespace
