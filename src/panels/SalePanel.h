#pragma once

#include "ui/KeypadTarget.h"

#include "panels/CardPanel.h"

namespace panels {

class AmountBox;

// Sale of an inactive card: the card, its type and the amount to load.
class SalePanel : public CardPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit SalePanel(QWidget* parent = nullptr);

    // On "Verkaufen".
    void placeFocus() override;

    // A fixed voucher: its face value as the service gave it, not to be changed.
    void showFaceValue(const QString& displayText);
    // A variable voucher: the amount box open for the amount to load, from "0,00".
    void askForAmount();
    // The amount box's text.
    QString amountText() const;

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return m_keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

signals:
    // "Verkaufen", or Enter in the amount box.
    void sellRequested();
    // "Zurück".
    void backRequested();

private:
    AmountBox* m_saleAmountBox;
    ui::Button* m_sellButton;
    ui::Button* m_keypadButton;
};

}  // namespace panels
