#pragma once

#include <QString>

#include "shell/ShellServices.h"

namespace panels {
class PanelHost;
}  // namespace panels

namespace shell {

class RegistrationPanel;

// Enrolment of this PC with the service, and "Abbrechen" on the card number panel.
class Registration {
public:
    Registration(RegistrationPanel& panel, panels::PanelHost& host, ShellServices services);

    // "Weiter" on the registration panel.
    void registerDevice();
    // "Abbrechen" on the card number panel: logs the session out and ends the program.
    void cancelAndClose();

    static QString incompleteTitle();
    static QString incompleteText();

private:
    RegistrationPanel& m_panel;
    panels::PanelHost& m_host;
    ShellServices m_services;
};

}  // namespace shell
