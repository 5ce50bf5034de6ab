/*
 * Shows a booking for a last look and passes the two button presses on as signals; the booking
 * itself is left to the receiver. showBooking sets the texts, placeFocus makes the commit button
 * ready, and showPrinting and disableCommit change that button while the booking completes.
 */
#include "panels/CommitPanel.h"

#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace panels {

CommitPanel::CommitPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("CommitPanel"), 5655, 6615, parent) {
    addLabel(QStringLiteral("codeCaption"), QStringLiteral("Code"), {120, 600, 1500, 375});
    m_cardCodeLabel = addLabel(QStringLiteral("cardCodeLabel"),
                               QStringLiteral("1234 5678 9012 3456"), {1680, 600, 3855, 375}, true);
    // The action is a word of 14-point type ("Verkaufen"); the amount keeps room for 9999999,99.
    m_actionCaption = addLabel(QStringLiteral("actionCaption"), QStringLiteral("Betrag"),
                               {120, 1440, 2160, 495}, true, 14);
    m_amountLabel = addLabel(QStringLiteral("amountLabel"), QStringLiteral("25,00 Euro"),
                             {2340, 1440, 3195, 495}, true, 14);
    ui::Button* back =
        addButton(QStringLiteral("backButton"), QStringLiteral("Zurück"), {120, 5640, 1695, 735});
    m_commitButton = addButton(QStringLiteral("commitButton"), QStringLiteral("Verkaufen"),
                               {3840, 5640, 1695, 735});
    connect(back, &ui::Button::activated, this, &CommitPanel::backRequested);
    connect(m_commitButton, &ui::Button::activated, this, &CommitPanel::commitRequested);
}

void CommitPanel::placeFocus() {
    // Enabled first, because a disabled button cannot take the focus; this also undoes an earlier
    // disableCommit.
    m_commitButton->setEnabled(true);
    m_commitButton->setFocus();
}

void CommitPanel::showBooking(const QString& actionCaption, const QString& amountText,
                              const QString& groupedNumber) {
    // Also replaces the caption that showPrinting left on the button; placeFocus does not restore
    // it.
    m_commitButton->setText(actionCaption);
    m_actionCaption->setText(actionCaption);
    // The currency is added here, so the caller passes the bare amount: "25,00" becomes "25,00
    // Euro".
    m_amountLabel->setText(amountText + QStringLiteral(" Euro"));
    m_cardCodeLabel->setText(groupedNumber);
}

void CommitPanel::showPrinting() {
    m_commitButton->setText(printingCaption());
}

void CommitPanel::disableCommit() {
    m_commitButton->setEnabled(false);
}

QString CommitPanel::printingCaption() {
    return QStringLiteral("Drucken");
}

}  // namespace panels
