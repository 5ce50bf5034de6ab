/*
 * Builds the activation panel with a device id, a password and a button, and lets Enter in the
 * password box act as a click on that button. The constructor installs the panel as event filter
 * on the password box, so eventFilter sees its key presses before the box does.
 */
#include "shell/FrameRegister.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/EnterKey.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"

namespace shell {

FrameRegister::FrameRegister(QWidget* parent)
    : ui::Panel(QStringLiteral("FrameRegister"), 5655, 8895, parent) {
    Label1 = addLabel(QStringLiteral("Label1"),
                      QStringLiteral("Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert "
                                     "werden.   Eine Nutzung ist erst nach erfolgreicher "
                                     "Aktivierung möglich. Bitte geben Sie die Gerätekennung und "
                                     "ihr Portal-Kennwort aus dem Anschreiben ein."),
                      {120, 120, 5415, 2400}, true);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Gerätekennung"),
                      {120, 2760, 5415, 375}, true);
    TextRegisterDevice = addTextBox(QStringLiteral("TextRegisterDevice"), {120, 3180, 5415, 495});
    // Taken from the label, so screen readers announce the text that is visible; the label must
    // therefore be created first.
    TextRegisterDevice->setAccessibleName(Label2->caption());
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Portal-Kennwort"),
                      {120, 3960, 5415, 375}, true);
    TextRegisterPassword =
        addTextBox(QStringLiteral("TextRegisterPassword"), {120, 4380, 5415, 495});
    TextRegisterPassword->setAccessibleName(Label3->caption());
    TextRegisterPassword->setEchoMode(QLineEdit::Password);
    // 35 is the character code of #, shown in place of the style's own mask character.
    TextRegisterPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    roCommandRegisterDevice = addButton(QStringLiteral("roCommandRegisterDevice"),
                                        QStringLiteral("Weiter"), {3840, 7920, 1695, 735});
    // Each call links one pair, so both are needed for the chain from device id to password to
    // button.
    setTabOrder(TextRegisterDevice, TextRegisterPassword);
    setTabOrder(TextRegisterPassword, roCommandRegisterDevice);
    TextRegisterPassword->installEventFilter(this);
}

// The type is tested before the cast to QKeyEvent, which holds for key events alone. Returning
// true consumes the key press; everything else goes on to the base class.
bool FrameRegister::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextRegisterPassword && event->type() == QEvent::KeyPress &&
        ui::clickOnEnter(static_cast<const QKeyEvent&>(*event), *roCommandRegisterDevice)) {
        return true;
    }
    return ui::Panel::eventFilter(watched, event);
}

}  // namespace shell
