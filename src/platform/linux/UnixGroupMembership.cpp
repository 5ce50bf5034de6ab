#include "platform/linux/UnixGroupMembership.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

bool processHasGroup(gid_t gid) {
    if (getegid() == gid) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = getgroups(count, groups.data());
    for (int i = 0; i < filled; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid) {
            return true;
        }
    }
    return false;
}

// The group's member list or the user's primary group names this process's user.
bool databaseListsUser(const group& entry) {
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr) {
        return false;
    }
    if (user->pw_gid == entry.gr_gid) {
        return true;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

GroupMembership::Status UnixGroupMembership::membershipIn(const QString& group) const {
    const QByteArray name = group.toLocal8Bit();
    const ::group* entry = getgrnam(name.constData());
    if (entry == nullptr) {
        return Status::NoSuchGroup;
    }
    if (processHasGroup(entry->gr_gid)) {
        return Status::Member;
    }
    return databaseListsUser(*entry) ? Status::MemberAfterNewLogin : Status::NotMember;
}

}  // namespace platform
