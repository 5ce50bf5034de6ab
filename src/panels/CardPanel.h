#pragma once

#include "panels/BookingPanel.h"

namespace panels {

// A booking panel that shows the checked card at its top: title, test-card marker, card number
// and card type. The sale and redeem panels build on it.
class CardPanel : public BookingPanel {
    Q_OBJECT

public:
    // The card's number in groups of four, its type in words, and whether it is a test card.
    void showCard(const QString& groupedNumber, const QString& type, bool testCard);

protected:
    // testMarkerIndex names testCardLabel(index) of the window's design.
    CardPanel(const QString& name, int widthTwips, int heightTwips, const QString& title,
              int testMarkerIndex, QWidget* parent);

private:
    ui::ClickableLabel* m_testCardLabel;
    ui::ClickableLabel* m_cardCodeLabel;
    ui::ClickableLabel* m_cardTypeLabel;
};

}  // namespace panels
