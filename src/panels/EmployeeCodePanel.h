#pragma once

#include "ui/KeypadTarget.h"

#include "panels/BookingPanel.h"
#include "panels/BoxRow.h"

namespace panels {

// Employee confirmation: four masked boxes of one character each, which pass the focus on by
// themselves; a complete code is cleared when the first box takes the focus again.
class EmployeeCodePanel : public BookingPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit EmployeeCodePanel(QWidget* parent = nullptr);

    // Into the first box.
    void placeFocus() override;

    // The texts of the four boxes, joined.
    QString employeeCode() const;
    // Empties the four boxes (not the hidden fifth one).
    void clear();

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return m_keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

signals:
    // "Weiter".
    void nextRequested();
    // "Zurück".
    void backRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BoxRow m_employeeCodeBoxes;
    ui::Button* m_nextButton;
    ui::Button* m_keypadButton;
};

}  // namespace panels
