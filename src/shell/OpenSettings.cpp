/*
 * Opens the modal settings dialog for the main window and gives it a host object that passes
 * sign-off and program end back to the shell. That host lives on the stack for just as long as the
 * dialog runs.
 */
#include "shell/OpenSettings.h"

#include <QKeyEvent>

#include "settings/dialog/SettingsDialog.h"
#include "settings/dialog/SettingsDialogHost.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/SignOff.h"

namespace shell {

namespace {

class ShellSettingsHost : public settings::SettingsDialogHost {
public:
    ShellSettingsHost(MainWindow& window, const ShellServices& services)
        : m_window(window), m_services(services) {}

    // The shell:: prefix is needed: inside this class the plain name finds the member itself, not
    // the free function.
    bool askSignOff() override { return shell::askSignOff(m_services.prompt); }
    void signOffDevice() override {
        shell::signOffDevice(m_services.prompt, m_services.locations, m_window);
    }
    void endProgramAtOnce() override { m_window.endProgramAtOnce(); }

private:
    MainWindow& m_window;
    const ShellServices& m_services;
};

}  // namespace

bool isSettingsKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_E && key.modifiers().testFlag(Qt::ControlModifier);
}

void openSettingsDialog(MainWindow& window, const ShellServices& services) {
    // Declared before the dialog, so it is destroyed after it.
    ShellSettingsHost host(window, services);
    settings::SettingsDialog dialog(
        settings::SettingsDialogServices{services.printers, services.serialPorts,
                                         services.locations, host},
        &window);
    dialog.exec();
}

}  // namespace shell
