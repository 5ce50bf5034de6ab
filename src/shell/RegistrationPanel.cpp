#include "shell/RegistrationPanel.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/EnterKey.h"

namespace shell {

RegistrationPanel::RegistrationPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("RegistrationPanel"), 5655, 8895, parent) {
    introLabel =
        addLabel(QStringLiteral("introLabel"),
                 QStringLiteral("Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert "
                                "werden.   Eine Nutzung ist erst nach erfolgreicher "
                                "Aktivierung möglich. Bitte geben Sie die Gerätekennung und "
                                "ihr Portal-Kennwort aus dem Anschreiben ein."),
                 {120, 120, 5415, 2400}, true);
    deviceCodeLabel = addLabel(QStringLiteral("deviceCodeLabel"), QStringLiteral("Gerätekennung"),
                               {120, 2760, 5415, 375}, true);
    deviceCodeBox = addTextBox(QStringLiteral("deviceCodeBox"), {120, 3180, 5415, 495});
    deviceCodeBox->setAccessibleName(deviceCodeLabel->caption());
    passwordLabel = addLabel(QStringLiteral("passwordLabel"), QStringLiteral("Portal-Kennwort"),
                             {120, 3960, 5415, 375}, true);
    passwordBox = addTextBox(QStringLiteral("passwordBox"), {120, 4380, 5415, 495});
    passwordBox->setAccessibleName(passwordLabel->caption());
    passwordBox->setEchoMode(QLineEdit::Password);
    passwordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    registerButton = addButton(QStringLiteral("registerButton"), QStringLiteral("Weiter"),
                               {3840, 7920, 1695, 735});
    setTabOrder(deviceCodeBox, passwordBox);
    setTabOrder(passwordBox, registerButton);
    passwordBox->installEventFilter(this);
}

bool RegistrationPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == passwordBox && event->type() == QEvent::KeyPress &&
        ui::clickOnEnter(static_cast<const QKeyEvent&>(*event), *registerButton)) {
        return true;
    }
    return ui::Panel::eventFilter(watched, event);
}

}  // namespace shell
