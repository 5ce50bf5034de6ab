#include "shell/SignOff.h"

#include "platform/Prompt.h"
#include "settings/GVUtilities.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "workflows/FrameHost.h"

namespace shell {

bool AskSignOff(platform::Prompt& prompt) {
    return prompt.askYesNo(signOffText(), signOffTitle(), platform::Prompt::Icon::Error);
}

QList<std::function<void()>> SignOffSteps(const platform::SettingsLocations& locations) {
    using namespace settings;
    QList<std::function<void()>> steps;
    for (const QString& key : EnrolmentKeys()) {
        steps.append([locations, key] { UserSettings(locations).remove(key); });
    }
    steps.append([locations] {
        GVUtilities::DeleteRegKey(locations, GVUtilities::RegRoot::LocalMachine, kMachineKeyPath);
    });
    return steps;
}

void SignOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   workflows::FrameHost& host) {
    if (AskSignOff(prompt)) {
        for (const auto& step : SignOffSteps(locations)) {
            step();
        }
    }
    host.endProgram();
}

QString signOffTitle() {
    return QStringLiteral("Gerät abmelden?");
}

QString signOffText() {
    const QString twoBreaks = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Soll dieses Gerät wirklich vom Vendaria System abgemeldet werden?") +
           twoBreaks +
           QStringLiteral(
               "Dieses Gerät kann bis zur nächsten Registrierung nicht mehr verwendet werden.") +
           twoBreaks +
           QStringLiteral("!!! Dieser Vorgang kann nicht Rückgängig gemacht werden !!!");
}

}  // namespace shell
