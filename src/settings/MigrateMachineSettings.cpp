#include "settings/MigrateMachineSettings.h"

#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace settings {

void migrateMachineSettings(const platform::SettingsLocations& where) {
    using MachineSettings::Scope;
    MachineSettings::createKey(where, Scope::LocalMachine, kMachineSection);
    const auto machineValue = [&](const QString& name) {
        return trimSpaces(
            MachineSettings::readValue(where, Scope::LocalMachine, kMachineSection, name, {}));
    };
    const UserSettings user(where);
    if (machineValue(Key::token).isEmpty() || !user.read(Key::token, QString()).isEmpty()) {
        return;
    }
    // The token first: it decides whether a user's store is already set up.
    user.write(Key::token, machineValue(Key::token));
    for (const QString& key : enrolmentKeys()) {
        if (key != Key::token) {
            user.write(key, machineValue(key));
        }
    }
}

}  // namespace settings
