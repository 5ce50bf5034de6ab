#pragma once

#include <array>

#include "workflows/BookingPanel.h"

namespace workflows {

// Employee confirmation: four masked boxes of one character each.
class EmployeeCodePanel : public BookingPanel {
    Q_OBJECT

public:
    explicit EmployeeCodePanel(QWidget* parent = nullptr);

    void placeFocus() override;

    ui::ClickableLabel* titleLabel;
    ui::ClickableLabel* instructionLabel;
    std::array<QLineEdit*, 5> employeeCodeBoxes;
    ui::Button* nextButton;
    ui::Button* backButton;
    ui::Button* keypadButton;
};

}  // namespace workflows
