#include "workflows/FrameCommit.h"

#include "ui/roCommand.h"
#include "ui/roLabel.h"

namespace workflows {

FrameCommit::FrameCommit(QWidget* parent)
    : ui::Panel(QStringLiteral("FrameCommit"), 5655, 6615, parent) {
    Label17 = addLabel(QStringLiteral("Label17"), QStringLiteral("Code"), {120, 600, 1500, 375});
    LabelCommitCard = addLabel(QStringLiteral("LabelCommitCard"),
                               QStringLiteral("1234 5678 9012 3456"), {1680, 600, 3855, 375}, true);
    // The action is a word of 14-point type ("Verkaufen"); the amount keeps room for 9999999,99.
    LabelComitAction = addLabel(QStringLiteral("LabelComitAction"), QStringLiteral("Betrag"),
                                {120, 1440, 2160, 495}, true, 14);
    LabelCommitAmount = addLabel(QStringLiteral("LabelCommitAmount"), QStringLiteral("25,00 Euro"),
                                 {2340, 1440, 3195, 495}, true, 14);
    roCommandCommitBack = addButton(QStringLiteral("roCommandCommitBack"), QStringLiteral("Zurück"),
                                    {120, 5640, 1695, 735});
    roCommandCommitFinish = addButton(QStringLiteral("roCommandCommitFinish"),
                                      QStringLiteral("Verkaufen"), {3840, 5640, 1695, 735});
}

void FrameCommit::placeFocus() {
    roCommandCommitFinish->setEnabled(true);
    roCommandCommitFinish->setFocus();
}

}  // namespace workflows
