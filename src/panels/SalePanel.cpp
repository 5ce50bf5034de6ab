/*
 * Lays out the sale panel and switches its one amount box between two uses. showFaceValue() shows
 * a given amount and disables the box and its keypad button; askForAmount() enables both for
 * typing. amountText() reads the same box in either case, so one of the two has to run for each
 * sale before the amount is read.
 */
#include "panels/SalePanel.h"

#include "panels/AmountBox.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace panels {

SalePanel::SalePanel(QWidget* parent)
    : CardPanel(QStringLiteral("SalePanel"), 5655, 6615, QStringLiteral("Gutschein VERKAUF"), 1,
                parent) {
    addLabel(QStringLiteral("amountCaption"), QStringLiteral("Betrag"), {120, 2460, 1500, 495});
    m_saleAmountBox = new AmountBox(QStringLiteral("saleAmountBox"), this);
    place(m_saleAmountBox, {1680, 2400, 2400, 555});
    m_saleAmountBox->setText(QStringLiteral("25,00"));
    m_saleAmountBox->setEnabled(false);
    m_saleAmountBox->setAccessibleName(QStringLiteral("Betrag"));
    addLabel(QStringLiteral("currencyLabel"), QStringLiteral("Euro"), {4200, 2460, 1000, 495});

    const ButtonRow row = addButtonRow(5640, QStringLiteral("backButton"), 2,
                                       QStringLiteral("sellButton"), QStringLiteral("Verkaufen"));
    m_keypadButton = row.keypad;
    m_sellButton = row.next;
    connect(row.back, &ui::Button::activated, this, &SalePanel::backRequested);
    connect(m_sellButton, &ui::Button::activated, this, &SalePanel::sellRequested);
    connect(m_saleAmountBox, &AmountBox::enterPressed, this, &SalePanel::sellRequested);
}

void SalePanel::placeFocus() {
    // The button takes the focus for a variable voucher too, so the amount box still has to be
    // entered before typing.
    m_sellButton->setFocus();
}

void SalePanel::showFaceValue(const QString& displayText) {
    // The face value is the service's, shown as it came: a box left in the entry state by an
    // earlier variable sale would read it as typed cents.
    m_saleAmountBox->setHint();
    m_saleAmountBox->setText(displayText);
    m_saleAmountBox->setEnabled(false);
    m_keypadButton->setEnabled(false);
}

void SalePanel::askForAmount() {
    // Replaces what an earlier sale left in the box, which amountText() would otherwise return.
    m_saleAmountBox->setText(QStringLiteral("0,00"));
    m_saleAmountBox->setEnabled(true);
    m_keypadButton->setEnabled(true);
}

QString SalePanel::amountText() const {
    // A face value comes back in the form it was given, such as "25.00", while a typed amount has
    // a decimal comma, such as "12,50".
    return m_saleAmountBox->text();
}

bool SalePanel::holdsKeypadBox(const QWidget* box) const {
    return box == m_saleAmountBox;
}

void SalePanel::focusForKeypad() {
    m_saleAmountBox->focusWholeAmount();
}

}  // namespace panels
