#pragma once

#include <QString>

namespace platform {

// Whether the user running this program belongs to a local group.
class GroupMembership {
public:
    enum class Status {
        Member,               // this process has the group's rights now
        MemberAfterNewLogin,  // the group lists the user, but only a new login grants its rights
        NotMember,
        NoSuchGroup,
    };

    virtual ~GroupMembership() = default;
    virtual Status membershipIn(const QString& group) const = 0;
};

}  // namespace platform
