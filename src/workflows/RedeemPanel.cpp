#include "workflows/RedeemPanel.h"

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/KeypadTarget.h"
#include "workflows/AmountBox.h"
#include "workflows/PanelStyle.h"

namespace workflows {

RedeemPanel::RedeemPanel(QWidget* parent)
    : BookingPanel(QStringLiteral("RedeemPanel"), 5655, 8115, parent) {
    titleLabel = addLabel(QStringLiteral("titleLabel"), QStringLiteral("Gutschein EINLÖSEN"),
                          {120, 120, 5415, 495}, true, 14);
    testCardLabel = addLabel(QStringLiteral("testCardLabel_0"), QStringLiteral("T E S T K A R T E"),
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
    balanceCaption = addLabel(QStringLiteral("balanceCaption"),
                              QStringLiteral("Verfügbarer Betrag"), {120, 2460, 2700, 375});
    balanceLabel = addLabel(QStringLiteral("balanceLabel"), QStringLiteral("25,00 Euro"),
                            {2880, 2460, 2655, 375}, true);
    redeemAmountCaption = addLabel(QStringLiteral("redeemAmountCaption"),
                                   QStringLiteral("Einlöse-Betrag"), {120, 3180, 2700, 495});
    redeemAmountBox = new AmountBox(QStringLiteral("redeemAmountBox"), this);
    place(redeemAmountBox, {2880, 3120, 1800, 555});
    redeemAmountBox->setText(QStringLiteral("25,00"));
    redeemAmountBox->setAccessibleName(QStringLiteral("Einlöse-Betrag"));
    currencyLabel =
        addLabel(QStringLiteral("currencyLabel"), QStringLiteral("Euro"), {4800, 3180, 735, 495});

    const ButtonRow row = addButtonRow(7140, QStringLiteral("backButton"), 3,
                                       QStringLiteral("redeemButton"), QStringLiteral("Einlösen"));
    backButton = row.back;
    keypadButton = row.keypad;
    redeemButton = row.next;
}

void RedeemPanel::placeFocus() {
    AmountBox* box = redeemAmountBox;
    if (!box->isHint() && !box->text().isEmpty()) {
        box->setFocus();
        box->setCursorPosition(static_cast<int>(box->text().size()));
    } else {
        redeemButton->setFocus();
    }
}

bool RedeemPanel::holdsKeypadBox(const QWidget* box) const {
    return box == redeemAmountBox;
}

void RedeemPanel::focusForKeypad() {
    ui::focusAndSelectAfterFirst(redeemAmountBox);
}

}  // namespace workflows
