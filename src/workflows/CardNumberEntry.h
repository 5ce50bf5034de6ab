#pragma once

#include <QObject>
#include <QString>

namespace workflows {

class BookingFlow;
class CardNumberPanel;

// The card number panel's boxes: four boxes of four characters that pass the focus on by
// themselves, and a hidden fifth box that collects a scanned web address whose last 16
// characters are the card number.
class CardNumberEntry : public QObject {
    Q_OBJECT

public:
    CardNumberEntry(CardNumberPanel& panel, BookingFlow& flow);

    // Empties boxes 0 to 3 (not the capture box).
    void clearCardNumberBoxes();
    // The texts of boxes 0 to 3, joined.
    QString cardNumber() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCardBoxKeyReleased(int index);
    void onCardBoxFocused(int index);
    void onCardBoxEdited(int index);
    void startAddressCapture();
    void takeScannedAddress(int index);

    CardNumberPanel& m_panel;
    BookingFlow& m_flow;
};

}  // namespace workflows
