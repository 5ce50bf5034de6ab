/*
 * Two panels that each show a single centred message, one while connecting and one while data is
 * processed. Their texts can be replaced from outside, which is how the start-up puts in another
 * brand name.
 */
#include "shell/StatusPanels.h"

#include "ui/ClickableLabel.h"

namespace shell {

namespace {

// Returns the label it was given, so the call can wrap addLabel within the assignment.
ui::ClickableLabel* centre(ui::ClickableLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The label ends at 360 + 1695 = 2055, leaving 360 below it in the height of 2415, the same as
// above.
ConnectPanel::ConnectPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("ConnectPanel"), 5655, 2415, parent) {
    m_connectingLabel = centre(addLabel(QStringLiteral("connectingLabel"),
                                        QStringLiteral("Verbindung zum Vendaria Portal wird "
                                                       "hergestellt."),
                                        {120, 360, 5415, 1695}, true, 10));
}

QString ConnectPanel::connectingText() const {
    return m_connectingLabel->text();
}

void ConnectPanel::setConnectingText(const QString& text) {
    m_connectingLabel->setText(text);
}

// Same margins as the connect panel: 360 + 1335 = 1695, and 2055 - 1695 = 360.
ProcessingPanel::ProcessingPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("ProcessingPanel"), 5655, 2055, parent) {
    m_processingLabel = centre(addLabel(QStringLiteral("processingLabel"),
                                        QStringLiteral("Daten werden verarbeitet"),
                                        {120, 360, 5415, 1335}, true, 11));
}

void ProcessingPanel::setProcessingText(const QString& text) {
    m_processingLabel->setText(text);
}

}  // namespace shell
