#include "shell/Registration.h"

#include <QLineEdit>

#include "platform/Prompt.h"
#include "service/VendariaApi.h"
#include "settings/SettingsKeys.h"
#include "shell/FrameRegister.h"
#include "workflows/FrameHost.h"

namespace shell {

Registration::Registration(FrameRegister& panel, workflows::FrameHost& host, ShellServices services)
    : m_panel(panel), m_host(host), m_services(std::move(services)) {}

void Registration::RegisterDevice() {
    QLineEdit* device = m_panel.TextRegisterDevice;
    QLineEdit* password = m_panel.TextRegisterPassword;
    device->setText(device->text().remove(QLatin1Char(' ')));
    password->setText(settings::TrimSpaces(password->text()));
    if (device->text().isEmpty() || password->text().isEmpty()) {
        m_services.prompt.error(incompleteText(), incompleteTitle());
        return;
    }
    if (m_services.api.deviceregister(device->text(), password->text())) {
        m_host.ShowFrame(workflows::Frame::FrameScan);
    } else {
        m_services.prompt.error(incompleteText(), incompleteTitle());
    }
}

void Registration::CancelAndClose() {
    m_services.api.CloseSession();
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
