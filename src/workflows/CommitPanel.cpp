/*
 * Lays out the last panel of a booking, with the card code, action and amount above the buttons
 * for going back and committing, and readies the commit button when the panel takes the focus.
 */
#include "workflows/CommitPanel.h"

#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace workflows {

CommitPanel::CommitPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("CommitPanel"), 5655, 6615, parent) {
    codeCaption =
        addLabel(QStringLiteral("codeCaption"), QStringLiteral("Code"), {120, 600, 1500, 375});
    cardCodeLabel = addLabel(QStringLiteral("cardCodeLabel"), QStringLiteral("1234 5678 9012 3456"),
                             {1680, 600, 3855, 375}, true);
    // The action is a word of 14-point type ("Verkaufen"); the amount keeps room for 9999999,99.
    actionCaption = addLabel(QStringLiteral("actionCaption"), QStringLiteral("Betrag"),
                             {120, 1440, 2160, 495}, true, 14);
    // The caption ends at 120 + 2160 = 2280, which leaves 60 before the amount; the amount ends at
    // 5535, level with the commit button.
    amountLabel = addLabel(QStringLiteral("amountLabel"), QStringLiteral("25,00 Euro"),
                           {2340, 1440, 3195, 495}, true, 14);
    backButton =
        addButton(QStringLiteral("backButton"), QStringLiteral("Zurück"), {120, 5640, 1695, 735});
    commitButton = addButton(QStringLiteral("commitButton"), QStringLiteral("Verkaufen"),
                             {3840, 5640, 1695, 735});
}

void CommitPanel::placeFocus() {
    // Enabled before the focus is set, because a disabled widget cannot take it in Qt.
    commitButton->setEnabled(true);
    commitButton->setFocus();
}

}  // namespace workflows
