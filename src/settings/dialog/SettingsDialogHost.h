#pragma once

namespace settings {

// What the settings dialog needs of the program around it: the device sign-off and the end
// of the program. The terminal's shell implements it, so the dialog does not depend on it.
class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;

    // Asks whether the device should really be signed off; true only for "Ja".
    virtual bool askSignOff() = 0;
    // Asks once more, forgets the device on "Ja", and ends the program either way.
    virtual void signOffDevice() = 0;
    // Ends the program at once: the main window goes without its closing steps and no
    // service call is made.
    virtual void endProgramAtOnce() = 0;
};

}  // namespace settings
