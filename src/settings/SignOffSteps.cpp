#include "settings/SignOffSteps.h"

#include "settings/GVUtilities.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace settings {

QList<std::function<void()>> SignOffSteps(const platform::SettingsLocations& locations) {
    QList<std::function<void()>> steps;
    for (const QString& key : EnrolmentKeys()) {
        steps.append([locations, key] { UserSettings(locations).remove(key); });
    }
    steps.append([locations] {
        GVUtilities::DeleteRegKey(locations, GVUtilities::RegRoot::LocalMachine, kMachineKeyPath);
    });
    return steps;
}

bool SignOffMachine(const platform::SettingsLocations& locations) {
    for (const auto& step : SignOffSteps(locations)) {
        step();
    }
    return !GVUtilities::RegKeyHasValues(locations, GVUtilities::RegRoot::LocalMachine,
                                         kMachineKeyPath);
}

QString machineSignOffNeedsAdministrator() {
    return QStringLiteral(
        "Ihre Anmeldedaten für dieses Gerät wurden entfernt. Die Anmeldung des PCs beim "
        "Vendaria System gilt für alle Benutzer; nur ein Administrator kann den PC abmelden:"
        "\r\n\r\nsudo vendaria-ctl signoff\r\n\r\nBis dahin übernimmt der nächste Start des "
        "Terminals die Anmeldung des PCs wieder.");
}

}  // namespace settings
