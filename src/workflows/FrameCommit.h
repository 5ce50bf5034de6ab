#pragma once

#include "Panel.h"

namespace workflows {

// Completion of a reserved booking.
class FrameCommit : public Panel {
    Q_OBJECT

public:
    explicit FrameCommit(QWidget* parent = nullptr);

    roLabel* Label17;
    roLabel* LabelCommitCard;
    roLabel* LabelComitAction;
    roLabel* LabelCommitAmount;
    roCommand* roCommandCommitFinish;
    roCommand* roCommandCommitBack;
};

}  // namespace workflows
