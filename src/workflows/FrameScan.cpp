#include "workflows/FrameScan.h"

#include <QLineEdit>

#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/PanelStyle.h"

namespace workflows {

FrameScan::FrameScan(QWidget* parent) : ui::Panel(QStringLiteral("FrameScan"), 5655, 5415, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < 4; ++i) {
        TextScanCode[i] =
            addTextBox(QStringLiteral("TextScanCode_%1").arg(i), {120 + i * 1365, 1740, 1200, 555});
        styleCodeBox(TextScanCode[i]);
        TextScanCode[i]->setAccessibleName(QStringLiteral("Gutschein-Code, Feld %1").arg(i + 1));
    }
    TextScanCode[4] = addTextBox(QStringLiteral("TextScanCode_4"), {120, 2460, 5415, 375});
    TextScanCode[4]->setFocusPolicy(Qt::ClickFocus);
    setTextColour(TextScanCode[4], Qt::white);
    TextScanCode[4]->hide();
    TextScanCode[4]->setAccessibleName(QStringLiteral("Gutschein-Code, Scanner-Adresse"));

    Label5 = addLabel(QStringLiteral("Label5"),
                      QStringLiteral("Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen "
                                     "Sie den Barcode auf dem Gutschein. "),
                      {120, 120, 5415, 900});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Gutschein-Code"),
                      {120, 1260, 5415, 375}, true);

    roCommandShowKeyboard =
        addButton(QStringLiteral("roCommandShowKeyboard_0"), {}, {120, 4440, 855, 735});
    roCommand5 = addButton(QStringLiteral("roCommand5"), QStringLiteral("Abbrechen"),
                           {2040, 4440, 1695, 735});
    roCommandScanNext = addButton(QStringLiteral("roCommandScanNext"), QStringLiteral("Weiter"),
                                  {3840, 4440, 1695, 735});
    // The keypad button stays disabled until the keypad connects it.
    roCommandShowKeyboard->setEnabled(false);
}

void FrameScan::placeFocus() {
    TextScanCode[0]->setFocus();
}

}  // namespace workflows
