#pragma once

// Takes away the calling thread's power to pass over file permissions (root's
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so the thread meets the permissions an
// ordinary till user meets. Capabilities belong to a thread; the test process keeps its own.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace testsupport {

inline bool dropFileOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // Permitted too: access() of a thread whose real user is root uses the permitted set.
    const __u32 override = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~override;
    data[0].permitted &= ~override;
    return syscall(SYS_capset, &header, data) == 0;
}

// Gives the file or folder to another owner ("nobody"), keeping the test's group: root's
// files as a till user, a member of their group, sees them.
inline bool giveToAnotherOwner(const QString& path) {
    constexpr uid_t kNobody = 65534;
    return ::chown(QFile::encodeName(path).constData(), kNobody, ::getgid()) == 0;
}

// Gives the file or folder to another owner and group ("nobody", "nogroup"): the test, without
// its power over file permissions, meets it as a user outside the till users' group does.
inline bool giveToOutsiders(const QString& path) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    return ::chown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

}  // namespace testsupport
