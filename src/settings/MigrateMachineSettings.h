#pragma once

#include "platform/SettingsLocations.h"

namespace settings {

// Copies the machine-wide device settings into the per-user store of a user who has no
// token yet while the machine-wide key holds one: the token first, then the other enrolment
// settings of the table (allSettings). A user with a token is left untouched.
void migrateMachineSettings(const platform::SettingsLocations& where);

}  // namespace settings
