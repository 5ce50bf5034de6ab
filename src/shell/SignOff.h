#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/SettingsLocations.h"
#include "settings/SignOffSteps.h"

namespace platform {
class Prompt;
}

namespace panels {
class PanelHost;
}  // namespace panels

// Sign-off of this PC: forgets the enrolment and every setting of the terminal.
namespace shell {

// Asks whether the device should really be signed off; true only for "Ja".
bool askSignOff(platform::Prompt& prompt);

using settings::signOffSteps;

// Asks once more; "Ja" runs the signOffSteps; when the machine-wide enrolment stays (a till
// user may not delete it) or could be neither read nor removed (a user outside the till users'
// group), says so and how an administrator signs the PC off. Either way the program then ends.
void signOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   panels::PanelHost& host);

QString signOffTitle();
QString signOffText();

}  // namespace shell
