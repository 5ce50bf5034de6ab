#pragma once

#include "ui/KeypadTarget.h"

#include <array>

#include "workflows/BookingPanel.h"

namespace workflows {

// Employee confirmation: four masked boxes of one character each.
class EmployeeCodePanel : public BookingPanel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit EmployeeCodePanel(QWidget* parent = nullptr);

    void placeFocus() override;

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

    ui::ClickableLabel* titleLabel;
    ui::ClickableLabel* instructionLabel;
    std::array<QLineEdit*, 5> employeeCodeBoxes;
    ui::Button* nextButton;
    ui::Button* backButton;
    ui::Button* keypadButton;
};

}  // namespace workflows
