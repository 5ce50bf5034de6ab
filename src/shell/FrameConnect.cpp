/*
 * Builds two waiting panels, each with a single centred label whose initial text can be replaced
 * from outside.
 */
#include "shell/FrameConnect.h"

#include "ui/roLabel.h"

namespace shell {

namespace {

// Hands back its argument, so a label can be created, centred and stored in one expression.
ui::roLabel* centre(ui::roLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

FrameConnect::FrameConnect(QWidget* parent)
    : ui::Panel(QStringLiteral("FrameConnect"), 5655, 2415, parent) {
    // The label leaves equal margins: 120 + 5415 + 120 = 5655 across and 360 + 1695 + 360 = 2415
    // down.
    LabelConnectLabel = centre(addLabel(QStringLiteral("LabelConnectLabel"),
                                        QStringLiteral("Verbindung zum Vendaria Portal wird "
                                                       "hergestellt."),
                                        {120, 360, 5415, 1695}, true, 10));
}

FrameProcessing::FrameProcessing(QWidget* parent)
    : ui::Panel(QStringLiteral("FrameProcessing"), 5655, 2055, parent) {
    LabelProccessingLabel = centre(addLabel(QStringLiteral("LabelProccessingLabel"),
                                            QStringLiteral("Daten werden verarbeitet"),
                                            {120, 360, 5415, 1335}, true, 11));
}

}  // namespace shell
