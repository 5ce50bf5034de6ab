#pragma once

#include "ui/Panel.h"

namespace workflows {

// Completion of a reserved booking.
class FrameCommit : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameCommit(QWidget* parent = nullptr);

    // The commit button is usable again each time the panel is shown, and takes the focus.
    void placeFocus() override;

    ui::roLabel* Label17;
    ui::roLabel* LabelCommitCard;
    ui::roLabel* LabelComitAction;
    ui::roLabel* LabelCommitAmount;
    ui::roCommand* roCommandCommitFinish;
    ui::roCommand* roCommandCommitBack;
};

}  // namespace workflows
