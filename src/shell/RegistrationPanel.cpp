/*
 * Builds the form for device code and password and turns a button press, or Enter in the password
 * box, into one signal, registerRequested. It neither checks nor sends the input; the accessors
 * let the receiver read the boxes and write cleaned values back. Enter goes through the event
 * filter to the button, so both routes end in the same signal.
 */
#include "shell/RegistrationPanel.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "panels/PanelStyle.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/EnterKey.h"

namespace shell {

// The boxes end at 120 + 5415 = 5535, which leaves a margin of 120 in the width of 5655. The
// button ends at the same edge: 3840 + 1695 = 5535.
RegistrationPanel::RegistrationPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("RegistrationPanel"), 5655, 8895, parent) {
    addLabel(QStringLiteral("introLabel"),
             QStringLiteral("Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert "
                            "werden.   Eine Nutzung ist erst nach erfolgreicher "
                            "Aktivierung möglich. Bitte geben Sie die Gerätekennung und "
                            "ihr Portal-Kennwort aus dem Anschreiben ein."),
             {120, 120, 5415, 2400}, true);
    const ui::ClickableLabel* deviceCodeLabel =
        addLabel(QStringLiteral("deviceCodeLabel"), QStringLiteral("Gerätekennung"),
                 {120, 2760, 5415, 375}, true);
    m_deviceCodeBox = addTextBox(QStringLiteral("deviceCodeBox"), {120, 3180, 5415, 495});
    // Taken from the label, so the accessible name and the visible caption cannot drift apart.
    m_deviceCodeBox->setAccessibleName(deviceCodeLabel->text());
    const ui::ClickableLabel* passwordLabel =
        addLabel(QStringLiteral("passwordLabel"), QStringLiteral("Portal-Kennwort"),
                 {120, 3960, 5415, 375}, true);
    m_passwordBox = addTextBox(QStringLiteral("passwordBox"), {120, 4380, 5415, 495});
    m_passwordBox->setAccessibleName(passwordLabel->text());
    panels::maskWithNumberSigns(m_passwordBox);
    m_registerButton = addButton(QStringLiteral("registerButton"), QStringLiteral("Weiter"),
                                 {3840, 7920, 1695, 735});
    setTabOrder(m_deviceCodeBox, m_passwordBox);
    setTabOrder(m_passwordBox, m_registerButton);
    // Installed once m_registerButton is set, because the filter dereferences it.
    m_passwordBox->installEventFilter(this);
    connect(m_registerButton, &ui::Button::activated, this, &RegistrationPanel::registerRequested);
}

QString RegistrationPanel::deviceCode() const {
    return m_deviceCodeBox->text();
}

void RegistrationPanel::setDeviceCode(const QString& code) {
    m_deviceCodeBox->setText(code);
}

QString RegistrationPanel::password() const {
    return m_passwordBox->text();
}

void RegistrationPanel::setPassword(const QString& password) {
    m_passwordBox->setText(password);
}

void RegistrationPanel::focusDeviceCode() {
    m_deviceCodeBox->setFocus();
}

// The event type is tested before the cast, since only a key event may be treated as a QKeyEvent.
// Returning true keeps the key from the box; everything else goes on to the base class.
bool RegistrationPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_passwordBox && event->type() == QEvent::KeyPress &&
        ui::clickOnEnter(static_cast<const QKeyEvent&>(*event), *m_registerButton)) {
        return true;
    }
    return ui::Panel::eventFilter(watched, event);
}

}  // namespace shell
