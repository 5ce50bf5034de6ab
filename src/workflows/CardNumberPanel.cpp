#include "workflows/CardNumberPanel.h"

#include <algorithm>
#include <span>

#include <QLineEdit>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/KeypadTarget.h"
#include "workflows/PanelStyle.h"

namespace workflows {

CardNumberPanel::CardNumberPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("CardNumberPanel"), 5655, 5415, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < 4; ++i) {
        cardNumberBoxes[i] = addTextBox(QStringLiteral("cardNumberBoxes_%1").arg(i),
                                        {120 + i * 1365, 1740, 1200, 555});
        styleCodeBox(cardNumberBoxes[i]);
        cardNumberBoxes[i]->setAccessibleName(QStringLiteral("Gutschein-Code, Feld %1").arg(i + 1));
    }
    cardNumberBoxes[4] = addTextBox(QStringLiteral("cardNumberBoxes_4"), {120, 2460, 5415, 375});
    cardNumberBoxes[4]->setFocusPolicy(Qt::ClickFocus);
    setTextColour(cardNumberBoxes[4], Qt::white);
    cardNumberBoxes[4]->hide();
    cardNumberBoxes[4]->setAccessibleName(QStringLiteral("Gutschein-Code, Scanner-Adresse"));

    instructionLabel =
        addLabel(QStringLiteral("instructionLabel"),
                 QStringLiteral("Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen "
                                "Sie den Barcode auf dem Gutschein. "),
                 {120, 120, 5415, 900});
    cardNumberCaption = addLabel(QStringLiteral("cardNumberCaption"),
                                 QStringLiteral("Gutschein-Code"), {120, 1260, 5415, 375}, true);

    keypadButton = addButton(QStringLiteral("keypadButton_0"), {}, {120, 4440, 855, 735});
    cancelButton = addButton(QStringLiteral("cancelButton"), QStringLiteral("Abbrechen"),
                             {2040, 4440, 1695, 735});
    nextButton =
        addButton(QStringLiteral("nextButton"), QStringLiteral("Weiter"), {3840, 4440, 1695, 735});
    // The keypad button stays disabled until the keypad connects it.
    keypadButton->setEnabled(false);
}

void CardNumberPanel::placeFocus() {
    cardNumberBoxes[0]->setFocus();
}

bool CardNumberPanel::holdsKeypadBox(const QWidget* box) const {
    return std::find(cardNumberBoxes.begin(), cardNumberBoxes.end(), box) != cardNumberBoxes.end();
}

// The first of the four boxes that is not full yet, else the last one.
void CardNumberPanel::focusForKeypad() {
    ui::focusFirstBoxToFill(std::span(cardNumberBoxes).first(4), 4);
}

}  // namespace workflows
