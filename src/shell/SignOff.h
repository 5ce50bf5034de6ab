#pragma once

#include <QString>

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

// Asks once more; "Ja" deletes the seven device settings of the user and the machine-wide
// key. Either way the program then ends. Failures while deleting are ignored.
void SignOffDevice(platform::Prompt& prompt, const platform::SettingsLocations& locations,
                   workflows::FrameHost& host);

QString signOffTitle();
QString signOffText();

}  // namespace shell
