#include "shell/OpenSettings.h"

#include <QKeyEvent>

#include "settings/dialog/Einstellungen.h"
#include "settings/dialog/EinstellungenHost.h"
#include "shell/GutscheinBrakfeldAktiv.h"
#include "shell/ShellServices.h"
#include "shell/SignOff.h"

namespace shell {

namespace {

class ShellSettingsHost : public settings::EinstellungenHost {
public:
    ShellSettingsHost(GutscheinBrakfeldAktiv& window, const ShellServices& services)
        : m_window(window), m_services(services) {}

    bool AskSignOff() override { return shell::AskSignOff(m_services.prompt); }
    void SignOffDevice() override {
        shell::SignOffDevice(m_services.prompt, m_services.locations, m_window);
    }
    void endProgramAtOnce() override { m_window.endProgramAtOnce(); }

private:
    GutscheinBrakfeldAktiv& m_window;
    const ShellServices& m_services;
};

}  // namespace

bool IsSettingsKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_E && key.modifiers().testFlag(Qt::ControlModifier);
}

void OpenEinstellungen(GutscheinBrakfeldAktiv& window, const ShellServices& services) {
    ShellSettingsHost host(window, services);
    settings::Einstellungen dialog(
        settings::EinstellungenServices{services.printers, services.serialPorts, services.locations,
                                        host},
        &window);
    dialog.exec();
}

}  // namespace shell
