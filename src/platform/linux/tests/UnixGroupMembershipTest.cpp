// Group membership against this machine's real group database and the process's groups.

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>

#include "platform/linux/UnixGroupMembership.h"

namespace {

using platform::UnixGroupMembership;
using Status = platform::GroupMembership::Status;

QString groupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry != nullptr ? QString::fromLocal8Bit(entry->gr_name) : QString();
}

TEST(UnixGroupMembershipTest, TheProcessGroupIsAMembership) {
    const QString own = groupName(getegid());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(UnixGroupMembership().membershipIn(own), Status::Member);
}

TEST(UnixGroupMembershipTest, AGroupThatIsNotThereIsSaidSo) {
    EXPECT_EQ(UnixGroupMembership().membershipIn(QStringLiteral("vendaria-no-such-group")),
              Status::NoSuchGroup);
    EXPECT_EQ(UnixGroupMembership().membershipIn(QString()), Status::NoSuchGroup);
}

TEST(UnixGroupMembershipTest, AGroupOfOthersIsNoMembership) {
    const group* nogroup = getgrnam("nogroup");
    if (nogroup == nullptr || getegid() == nogroup->gr_gid) {
        GTEST_SKIP() << "no group nogroup apart from this process's";
    }
    EXPECT_EQ(UnixGroupMembership().membershipIn(QStringLiteral("nogroup")), Status::NotMember);
}

// A process that no longer has its user's primary group, as a login made before the user
// joined a group has not got the new one: the database lists the user, the process lacks it.
TEST(UnixGroupMembershipTest, AMembershipTheLoginHasNotGotNeedsANewLogin) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give up its groups";
    }
    const QString primary = groupName(getgid());
    ASSERT_FALSE(primary.isEmpty());
    EXPECT_EXIT(
        {
            const group* nogroup = getgrnam("nogroup");
            const gid_t other = nogroup != nullptr ? nogroup->gr_gid : gid_t(65534);
            if (setgroups(0, nullptr) != 0 || setegid(other) != 0) {
                _exit(2);
            }
            _exit(UnixGroupMembership().membershipIn(primary) == Status::MemberAfterNewLogin ? 0
                                                                                             : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
