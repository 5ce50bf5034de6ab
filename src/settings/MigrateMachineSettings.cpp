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
    for (const QString& key : kDeviceKeys) {
        user.write(key, machineValue(key));
    }
}

}  // namespace settings
