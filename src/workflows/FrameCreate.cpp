#include "workflows/FrameCreate.h"

#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/AmountBox.h"
#include "workflows/PanelStyle.h"

namespace workflows {

FrameCreate::FrameCreate(QWidget* parent)
    : BookingPanel(QStringLiteral("FrameCreate"), 5655, 6615, parent) {
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("Gutschein VERKAUF"),
                      {120, 120, 5415, 495}, true, 14);
    LabelIsTest = addLabel(QStringLiteral("LabelIsTest_1"), QStringLiteral("T E S T K A R T E"),
                           {120, 660, 5415, 375}, true);
    styleTestMarker(LabelIsTest);
    Label25 = addLabel(QStringLiteral("Label25"), QStringLiteral("Code"), {120, 1200, 1500, 375});
    LabelCreateCode =
        addLabel(QStringLiteral("LabelCreateCode"), QStringLiteral("1234 5678 9012 3456"),
                 {1680, 1200, 3855, 375}, true);
    Label24 = addLabel(QStringLiteral("Label24"), QStringLiteral("Typ"), {120, 1740, 1500, 375});
    LabelCreateType = addLabel(QStringLiteral("LabelCreateType"),
                               QStringLiteral("Fester Gutschein"), {1680, 1740, 3855, 375}, true);
    Label22 = addLabel(QStringLiteral("Label22"), QStringLiteral("Betrag"), {120, 2460, 1500, 495});
    TextCreateAmount = new AmountBox(QStringLiteral("TextCreateAmount"), this);
    place(TextCreateAmount, {1680, 2400, 2400, 555});
    TextCreateAmount->setText(QStringLiteral("25,00"));
    TextCreateAmount->setEnabled(false);
    TextCreateAmount->setAccessibleName(QStringLiteral("Betrag"));
    Label21 = addLabel(QStringLiteral("Label21"), QStringLiteral("Euro"), {4200, 2460, 1000, 495});

    const ButtonRow row =
        addButtonRow(5640, QStringLiteral("roCommandCreateBack"), 2,
                     QStringLiteral("roCommandCreateNext"), QStringLiteral("Verkaufen"));
    roCommandCreateBack = row.back;
    roCommandShowKeyboard = row.keypad;
    roCommandCreateNext = row.next;
}

void FrameCreate::placeFocus() {
    roCommandCreateNext->setFocus();
}

}  // namespace workflows
