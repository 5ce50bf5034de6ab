#include "workflows/SalePanel.h"

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/KeypadTarget.h"
#include "workflows/AmountBox.h"
#include "workflows/PanelStyle.h"

namespace workflows {

SalePanel::SalePanel(QWidget* parent)
    : BookingPanel(QStringLiteral("SalePanel"), 5655, 6615, parent) {
    titleLabel = addLabel(QStringLiteral("titleLabel"), QStringLiteral("Gutschein VERKAUF"),
                          {120, 120, 5415, 495}, true, 14);
    testCardLabel = addLabel(QStringLiteral("testCardLabel_1"), QStringLiteral("T E S T K A R T E"),
                             {120, 660, 5415, 375}, true);
    styleTestMarker(testCardLabel);
    codeCaption =
        addLabel(QStringLiteral("codeCaption"), QStringLiteral("Code"), {120, 1200, 1500, 375});
    cardCodeLabel = addLabel(QStringLiteral("cardCodeLabel"), QStringLiteral("1234 5678 9012 3456"),
                             {1680, 1200, 3855, 375}, true);
    typeCaption =
        addLabel(QStringLiteral("typeCaption"), QStringLiteral("Typ"), {120, 1740, 1500, 375});
    cardTypeLabel = addLabel(QStringLiteral("cardTypeLabel"), QStringLiteral("Fester Gutschein"),
                             {1680, 1740, 3855, 375}, true);
    amountCaption =
        addLabel(QStringLiteral("amountCaption"), QStringLiteral("Betrag"), {120, 2460, 1500, 495});
    saleAmountBox = new AmountBox(QStringLiteral("saleAmountBox"), this);
    place(saleAmountBox, {1680, 2400, 2400, 555});
    saleAmountBox->setText(QStringLiteral("25,00"));
    saleAmountBox->setEnabled(false);
    saleAmountBox->setAccessibleName(QStringLiteral("Betrag"));
    currencyLabel =
        addLabel(QStringLiteral("currencyLabel"), QStringLiteral("Euro"), {4200, 2460, 1000, 495});

    const ButtonRow row = addButtonRow(5640, QStringLiteral("backButton"), 2,
                                       QStringLiteral("sellButton"), QStringLiteral("Verkaufen"));
    backButton = row.back;
    keypadButton = row.keypad;
    sellButton = row.next;
}

void SalePanel::placeFocus() {
    sellButton->setFocus();
}

bool SalePanel::holdsKeypadBox(const QWidget* box) const {
    return box == saleAmountBox;
}

void SalePanel::focusForKeypad() {
    ui::focusAndSelectAfterFirst(saleAmountBox);
}

}  // namespace workflows
