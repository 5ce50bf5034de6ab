#pragma once

#include <QString>

namespace platform {
class Prompt;
}

namespace shell {

struct ProgramVersion {
    int major;
    int minor;
    int revision;
};

// The text of the about box; withSettingsHint adds the line on how to open the settings.
QString aboutText(ProgramVersion version, bool withSettingsHint);

// Shows the about box, with the settings hint when withSettingsHint is set.
void showAboutBox(platform::Prompt& prompt, bool withSettingsHint);

}  // namespace shell
