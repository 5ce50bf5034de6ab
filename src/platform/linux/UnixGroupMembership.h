#pragma once

#include "platform/GroupMembership.h"

namespace platform {

// The group database and the process's own group list: a user added to a group gets its
// rights only in processes of a login made after the change.
class UnixGroupMembership : public GroupMembership {
public:
    Status membershipIn(const QString& group) const override;
};

}  // namespace platform
