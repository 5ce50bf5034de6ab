/*
 * Asks for confirmation, removes this PC's enrolment and ends the program. The question is a
 * function of its own, so the settings dialog can ask it as well before signOffDevice asks it
 * again.
 */
#include "shell/SignOff.h"

#include "panels/PanelHost.h"
#include "platform/Prompt.h"

namespace shell {

bool askSignOff(platform::Prompt& prompt) {
    return prompt.askYesNo(signOffText(), signOffTitle(), platform::Prompt::Icon::Error);
}

void signOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   panels::PanelHost& host) {
    if (askSignOff(prompt)) {
        // Any result other than Removed is reported, and the message comes before endProgram so
        // that the user still gets to see it.
        const settings::MachineEnrolment left = settings::signOffMachine(locations);
        if (left != settings::MachineEnrolment::Removed) {
            prompt.error(settings::machineSignOffFailure(left, locations),
                         QStringLiteral("Gerät abmelden"));
        }
    }
    host.endProgram();
}

QString signOffTitle() {
    return QStringLiteral("Gerät abmelden?");
}

QString signOffText() {
    // Two line breaks put one blank line between the paragraphs.
    const QString twoBreaks = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Soll dieses Gerät wirklich vom Vendaria System abgemeldet werden?") +
           twoBreaks +
           QStringLiteral(
               "Dieses Gerät kann bis zur nächsten Registrierung nicht mehr verwendet werden.") +
           twoBreaks +
           QStringLiteral("!!! Dieser Vorgang kann nicht Rückgängig gemacht werden !!!");
}

}  // namespace shell
