#include "settings/SignOffSteps.h"

#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace settings {

QList<std::function<void()>> signOffSteps(const platform::SettingsLocations& locations) {
    QList<std::function<void()>> steps;
    for (const QString& key : enrolmentKeys()) {
        steps.append([locations, key] { UserSettings(locations).remove(key); });
    }
    steps.append([locations] {
        MachineSettings::deleteKey(locations, MachineSettings::Scope::LocalMachine,
                                   kMachineKeyPath);
    });
    return steps;
}

bool signOffMachine(const platform::SettingsLocations& locations) {
    for (const auto& step : signOffSteps(locations)) {
        step();
    }
    return !MachineSettings::hasValues(locations, MachineSettings::Scope::LocalMachine,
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
