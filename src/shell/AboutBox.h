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

// Shows the about box; the settings hint appears unless "confighelp" is exactly "1".
void showAboutBox(platform::Prompt& prompt, const QString& confighelp);

}  // namespace shell
