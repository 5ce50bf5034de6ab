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
                                   kMachineSection);
    });
    return steps;
}

MachineEnrolment signOffMachine(const platform::SettingsLocations& locations) {
    for (const auto& step : signOffSteps(locations)) {
        step();
    }
    using MachineSettings::KeyState;
    switch (MachineSettings::keyState(locations, MachineSettings::Scope::LocalMachine,
                                      kMachineSection)) {
        case KeyState::Empty:
            return MachineEnrolment::Removed;
        case KeyState::HasValues:
            return MachineEnrolment::Stays;
        case KeyState::Unreadable:
            return MachineEnrolment::Unreadable;
    }
    return MachineEnrolment::Unreadable;
}

QString machineSignOffFailure(MachineEnrolment left, const platform::SettingsLocations& locations) {
    const QString removed = QStringLiteral("Ihre Anmeldedaten für dieses Gerät wurden entfernt. ");
    const QString administrator = QStringLiteral(
        "nur ein Administrator kann den PC abmelden:\r\n\r\nsudo vendaria-ctl signoff");
    if (left == MachineEnrolment::Unreadable) {
        return removed +
               QStringLiteral(
                   "Die Anmeldung des PCs beim Vendaria System (%1) konnte weder "
                   "gelesen noch entfernt werden; ob der PC noch angemeldet ist, ist "
                   "nicht bekannt. Sie gilt für alle Benutzer; ")
                   .arg(MachineSettings::storeFile(locations,
                                                   MachineSettings::Scope::LocalMachine)) +
               administrator;
    }
    return removed +
           QStringLiteral("Die Anmeldung des PCs beim Vendaria System gilt für alle Benutzer; ") +
           administrator +
           QStringLiteral(
               "\r\n\r\nBis dahin übernimmt der nächste Start des Terminals die "
               "Anmeldung des PCs wieder.");
}

}  // namespace settings
