#pragma once

#include <QString>

namespace workflows {

class BookingFlow;
struct CardInfo;

// The card check: asks the service about the number of the card number boxes and opens the
// sale panel, the redeem panel or the card number panel again.
class CardCheck {
public:
    explicit CardCheck(BookingFlow& flow);

    void checkCard();

    static QString incompleteText();
    static QString incompleteTitle();
    static QString invalidText();
    static QString invalidTitle();
    static QString unusableText();
    static QString unusableTitle();

private:
    void resetPanels();
    void showCardMarkers(const CardInfo& card);
    void backToScan();
    void refuse(const QString& text, const QString& title);

    BookingFlow& m_flow;
};

}  // namespace workflows
