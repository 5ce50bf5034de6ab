#include "workflows/FrameUser.h"

#include <QLineEdit>

#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/PanelStyle.h"

namespace workflows {

FrameUser::FrameUser(QWidget* parent)
    : BookingPanel(QStringLiteral("FrameUser"), 5655, 5175, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < 4; ++i) {
        TextScanUser[i] =
            addTextBox(QStringLiteral("TextScanUser_%1").arg(i), {802 + i * 1050, 1800, 900, 555});
        styleCodeBox(TextScanUser[i]);
        maskWithHash(TextScanUser[i]);
        TextScanUser[i]->setAccessibleName(QStringLiteral("Mitarbeiter-Code, Feld %1").arg(i + 1));
    }
    TextScanUser[4] = addTextBox(QStringLiteral("TextScanUser_4"), {120, 2520, 5415, 375});
    TextScanUser[4]->setFocusPolicy(Qt::ClickFocus);
    setTextColour(TextScanUser[4], Qt::white);
    TextScanUser[4]->hide();
    TextScanUser[4]->setAccessibleName(QStringLiteral("Mitarbeiter-Code, weitere Zeichen"));

    Label8 = addLabel(QStringLiteral("Label8"), QStringLiteral("Mitarbeiter Code"),
                      {120, 120, 5415, 495}, true, 14);
    Label9 = addLabel(QStringLiteral("Label9"),
                      QStringLiteral("Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der "
                                     "Buchung ein."),
                      {120, 720, 5415, 735});

    const ButtonRow row =
        addButtonRow(4200, QStringLiteral("roCommandUserBack"), 1,
                     QStringLiteral("roCommandUserNext"), QStringLiteral("Weiter"));
    roCommandUserBack = row.back;
    roCommandShowKeyboard = row.keypad;
    roCommandUserNext = row.next;
}

void FrameUser::placeFocus() {
    TextScanUser[0]->setFocus();
}

}  // namespace workflows
