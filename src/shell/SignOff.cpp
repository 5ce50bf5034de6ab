#include "shell/SignOff.h"

#include <array>

#include "platform/Prompt.h"
#include "settings/GVUtilities.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "workflows/FrameHost.h"

namespace shell {

bool AskSignOff(platform::Prompt& prompt) {
    return prompt.askYesNo(signOffText(), signOffTitle(), platform::Prompt::Icon::Error);
}

void SignOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   workflows::FrameHost& host) {
    if (AskSignOff(prompt)) {
        using namespace settings;
        const std::array<QString, 7> deletionOrder = {Key::system,    Key::token, Key::touch,
                                                      Key::close,     Key::log,   Key::printer,
                                                      Key::confighelp};
        const UserSettings store(locations);
        for (const QString& key : deletionOrder) {
            store.remove(key);
        }
        GVUtilities::DeleteRegKey(locations, GVUtilities::RegRoot::LocalMachine, kMachineKeyPath);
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
