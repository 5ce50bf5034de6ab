#include "shell/Registration.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "shell/RegistrationPanel.h"
#include "workflows/PanelHost.h"

namespace shell {

Registration::Registration(RegistrationPanel& panel, workflows::PanelHost& host,
                           ShellServices services)
    : m_panel(panel), m_host(host), m_services(std::move(services)) {}

void Registration::registerDevice() {
    QLineEdit* device = m_panel.deviceCodeBox;
    QLineEdit* password = m_panel.passwordBox;
    device->setText(device->text().remove(QLatin1Char(' ')));
    password->setText(settings::trimSpaces(password->text()));
    if (device->text().isEmpty() || password->text().isEmpty()) {
        m_services.prompt.error(incompleteText(), incompleteTitle());
        return;
    }
    if (m_services.api.registerDevice(device->text(), password->text())) {
        m_host.showPanel(workflows::PanelId::CardNumberPanel);
    } else {
        m_services.prompt.error(incompleteText(), incompleteTitle());
    }
}

void Registration::cancelAndClose() {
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
