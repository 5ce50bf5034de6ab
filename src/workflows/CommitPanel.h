#pragma once

#include "ui/Panel.h"

namespace workflows {

// Completion of a reserved booking.
class CommitPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit CommitPanel(QWidget* parent = nullptr);

    // The commit button is usable again each time the panel is shown, and takes the focus.
    void placeFocus() override;

    ui::ClickableLabel* codeCaption;
    ui::ClickableLabel* cardCodeLabel;
    ui::ClickableLabel* actionCaption;
    ui::ClickableLabel* amountLabel;
    ui::Button* commitButton;
    ui::Button* backButton;
};

}  // namespace workflows
