#include "workflows/FrameCardDetailsFix.h"

#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/AmountBox.h"
#include "workflows/PanelStyle.h"

namespace workflows {

FrameCardDetailsFix::FrameCardDetailsFix(QWidget* parent)
    : BookingPanel(QStringLiteral("FrameCardDetailsFix"), 5655, 8115, parent) {
    Label14 = addLabel(QStringLiteral("Label14"), QStringLiteral("Gutschein EINLÖSEN"),
                       {120, 120, 5415, 495}, true, 14);
    LabelIsTest = addLabel(QStringLiteral("LabelIsTest_0"), QStringLiteral("T E S T K A R T E"),
                           {120, 660, 5415, 375}, true);
    styleTestMarker(LabelIsTest);
    Label10 = addLabel(QStringLiteral("Label10"), QStringLiteral("Code"), {120, 1200, 1500, 375});
    LabelCardDetailsFixCode =
        addLabel(QStringLiteral("LabelCardDetailsFixCode"), QStringLiteral("1234 5678 9012 3456"),
                 {1680, 1200, 3855, 375}, true);
    Label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("Typ"), {120, 1740, 1500, 375});
    Label13 = addLabel(QStringLiteral("Label13"), QStringLiteral("Fester Gutschein"),
                       {1680, 1740, 3855, 375}, true);
    Label11 = addLabel(QStringLiteral("Label11"), QStringLiteral("Verfügbarer Betrag"),
                       {120, 2460, 2700, 375});
    LabelCardDetailsFixAmount =
        addLabel(QStringLiteral("LabelCardDetailsFixAmount"), QStringLiteral("25,00 Euro"),
                 {2880, 2460, 2655, 375}, true);
    Label26 = addLabel(QStringLiteral("Label26"), QStringLiteral("Einlöse-Betrag"),
                       {120, 3180, 2700, 495});
    TextCardDetailsFixAmount = new AmountBox(QStringLiteral("TextCardDetailsFixAmount"), this);
    place(TextCardDetailsFixAmount, {2880, 3120, 1800, 555});
    TextCardDetailsFixAmount->setText(QStringLiteral("25,00"));
    TextCardDetailsFixAmount->setAccessibleName(QStringLiteral("Einlöse-Betrag"));
    Label27 = addLabel(QStringLiteral("Label27"), QStringLiteral("Euro"), {4800, 3180, 735, 495});

    const ButtonRow row =
        addButtonRow(7140, QStringLiteral("roCommandDetailBack"), 3,
                     QStringLiteral("roCommandCardDetailsFixNext"), QStringLiteral("Einlösen"));
    roCommandDetailBack = row.back;
    roCommandShowKeyboard = row.keypad;
    roCommandCardDetailsFixNext = row.next;
}

void FrameCardDetailsFix::placeFocus() {
    AmountBox* box = TextCardDetailsFixAmount;
    if (!box->isHint() && !box->text().isEmpty()) {
        box->setFocus();
        box->setCursorPosition(static_cast<int>(box->text().size()));
    } else {
        roCommandCardDetailsFixNext->setFocus();
    }
}

}  // namespace workflows
