/*
 * Handles the two ways out of the terminal's entry panels: enrolling the device, or logging out
 * and ending. Input is cleaned in the panel's boxes first and then read back, so the boxes show
 * exactly what is sent. Only a successful registration moves on to the card number panel.
 */
#include "shell/Registration.h"

#include "panels/PanelHost.h"
#include "platform/Prompt.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "shell/RegistrationPanel.h"

namespace shell {

Registration::Registration(RegistrationPanel& panel, panels::PanelHost& host,
                           ShellServices services)
    : m_panel(panel), m_host(host), m_services(std::move(services)) {}

void Registration::registerDevice() {
    // Removes inner spaces too, so a code typed as "12 34 56" is sent as "123456".
    m_panel.setDeviceCode(m_panel.deviceCode().remove(QLatin1Char(' ')));
    m_panel.setPassword(settings::trimSpaces(m_panel.password()));
    const QString deviceCode = m_panel.deviceCode();
    const QString password = m_panel.password();
    if (deviceCode.isEmpty() || password.isEmpty()) {
        m_services.prompt.error(incompleteText(), incompleteTitle());
        return;
    }
    if (m_services.api.registerDevice(deviceCode, password)) {
        m_host.showPanel(panels::PanelId::CardNumberPanel);
    } else {
        m_services.prompt.error(incompleteText(), incompleteTitle());
    }
}

void Registration::cancelAndClose() {
    // The session is closed first, while the program is still running.
    m_services.api.closeSession();
    m_host.endProgram();
}

QString Registration::incompleteTitle() {
    return QStringLiteral("Eingabe unvollständig");
}

QString Registration::incompleteText() {
    return QStringLiteral(
        "Bitte überprüfen Sie Ihre Eingabe. Es muss sowohl die Gerätekennung als auch das "
        "Händlerkennwort eingeben werden.");
}

}  // namespace shell
