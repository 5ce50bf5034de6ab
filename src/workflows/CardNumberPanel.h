#pragma once

#include "ui/KeypadTarget.h"

#include <array>

#include "ui/Panel.h"

namespace workflows {

// Card number entry: four boxes of four characters and a hidden box that collects a scanned
// web address.
class CardNumberPanel : public ui::Panel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit CardNumberPanel(QWidget* parent = nullptr);

    void placeFocus() override;

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

    ui::ClickableLabel* instructionLabel;
    ui::ClickableLabel* cardNumberCaption;
    std::array<QLineEdit*, 5> cardNumberBoxes;
    ui::Button* nextButton;
    ui::Button* keypadButton;
    ui::Button* cancelButton;
};

}  // namespace workflows
