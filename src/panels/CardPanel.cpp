/*
 * Lays out the card details at the top of a booking panel and refreshes them for each card. The
 * constructor fills the labels with sample texts, which stay until showCard replaces them, so a
 * derived panel needs that call before its card details mean anything.
 */
#include "panels/CardPanel.h"

#include "panels/PanelStyle.h"
#include "ui/ClickableLabel.h"

namespace panels {

namespace {

const QString kTestMarker = QStringLiteral("T E S T K A R T E");

}  // namespace

CardPanel::CardPanel(const QString& name, int widthTwips, int heightTwips, const QString& title,
                     int testMarkerIndex, QWidget* parent)
    : BookingPanel(name, widthTwips, heightTwips, parent) {
    addLabel(QStringLiteral("titleLabel"), title, {120, 120, 5415, 495}, true, 14);
    // An index of 2 gives the object name "testCardLabel_2".
    m_testCardLabel = addLabel(QStringLiteral("testCardLabel_%1").arg(testMarkerIndex), kTestMarker,
                               {120, 660, 5415, 375}, true);
    styleTestMarker(m_testCardLabel);
    addLabel(QStringLiteral("codeCaption"), QStringLiteral("Code"), {120, 1200, 1500, 375});
    m_cardCodeLabel =
        addLabel(QStringLiteral("cardCodeLabel"), QStringLiteral("1234 5678 9012 3456"),
                 {1680, 1200, 3855, 375}, true);
    addLabel(QStringLiteral("typeCaption"), QStringLiteral("Typ"), {120, 1740, 1500, 375});
    m_cardTypeLabel = addLabel(QStringLiteral("cardTypeLabel"), QStringLiteral("Fester Gutschein"),
                               {1680, 1740, 3855, 375}, true);
}

void CardPanel::showCard(const QString& groupedNumber, const QString& type, bool testCard) {
    m_cardCodeLabel->setText(groupedNumber);
    m_cardTypeLabel->setText(type);
    m_testCardLabel->setText(kTestMarker);
    // Set on every call, in both directions, so the marker of an earlier test card does not stay
    // for a normal one.
    m_testCardLabel->setVisible(testCard);
}

}  // namespace panels
