#pragma once

#include <QString>

#include "shell/ShellServices.h"

namespace workflows {
class FrameHost;
}

namespace shell {

class FrameRegister;

// Enrolment of this PC with the service, and "Abbrechen" on the card number panel.
class Registration {
public:
    Registration(FrameRegister& panel, workflows::FrameHost& host, ShellServices services);

    // "Weiter" on the registration panel.
    void RegisterDevice();
    // "Abbrechen" on the card number panel: logs the session out and ends the program.
    void CancelAndClose();

    static QString incompleteTitle();
    static QString incompleteText();

private:
    FrameRegister& m_panel;
    workflows::FrameHost& m_host;
    ShellServices m_services;
};

}  // namespace shell
