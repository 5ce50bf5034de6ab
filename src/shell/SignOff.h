#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/SettingsLocations.h"

namespace platform {
class Prompt;
}

namespace workflows {
class FrameHost;
}

// Sign-off of this PC: forgets the enrolment and every setting of the terminal.
namespace shell {

// Asks whether the device should really be signed off; true only for "Ja".
bool AskSignOff(platform::Prompt& prompt);

// The deletions of the sign-off in the order in which they run: each enrolment setting of the
// user in table order (settings::AllSettings: "system", "token", "touch", "close", "log",
// "printer", "confighelp"), then the machine-wide key. Failures are ignored.
QList<std::function<void()>> SignOffSteps(const platform::SettingsLocations& locations);

// Asks once more; "Ja" runs the SignOffSteps. Either way the program then ends.
void SignOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   workflows::FrameHost& host);

QString signOffTitle();
QString signOffText();

}  // namespace shell
