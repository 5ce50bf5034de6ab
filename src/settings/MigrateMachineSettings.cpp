#include "settings/MigrateMachineSettings.h"

#include "settings/GVUtilities.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace settings {

void MigrateMachineSettings(const platform::SettingsLocations& where) {
    using GVUtilities::RegRoot;
    GVUtilities::CreateRegKey(where, RegRoot::LocalMachine, kMachineKeyPath);
    const auto machineValue = [&](const QString& name) {
        return TrimSpaces(
            GVUtilities::ReadRegValue(where, RegRoot::LocalMachine, kMachineKeyPath, name, {}));
    };
    const UserSettings user(where);
    if (machineValue(Key::token).isEmpty() || !user.read(Key::token, QString()).isEmpty()) {
        return;
    }
    // The token first: it decides whether a user's store is already set up.
    user.write(Key::token, machineValue(Key::token));
    for (const QString& key : EnrolmentKeys()) {
        if (key != Key::token) {
            user.write(key, machineValue(key));
        }
    }
}

}  // namespace settings
