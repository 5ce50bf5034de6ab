#pragma once

#include <array>

#include "ui/Panel.h"

namespace workflows {

// Card number entry: four boxes of four characters and a hidden box that collects a scanned
// web address.
class CardNumberPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit CardNumberPanel(QWidget* parent = nullptr);

    void placeFocus() override;

    ui::ClickableLabel* instructionLabel;
    ui::ClickableLabel* cardNumberCaption;
    std::array<QLineEdit*, 5> cardNumberBoxes;
    ui::Button* nextButton;
    ui::Button* keypadButton;
    ui::Button* cancelButton;
};

}  // namespace workflows
