#pragma once

#include "ui/KeypadTarget.h"

#include <QString>

#include "panels/BoxRow.h"
#include "ui/Panel.h"

namespace panels {

// Card number entry: four boxes of four characters that pass the focus on by themselves, and
// a hidden fifth box that collects a scanned web address whose last 16 characters are the card
// number.
class CardNumberPanel : public ui::Panel, public ui::KeypadTarget {
    Q_OBJECT

public:
    explicit CardNumberPanel(QWidget* parent = nullptr);

    // Into the first box.
    void placeFocus() override;

    // The texts of the four boxes, joined.
    QString cardNumber() const;
    // Empties the four boxes (not the capture box).
    void clear();

    // A scanned address is complete in box index: its card number fills the four boxes.
    void fillFromAddress(int index);
    // Moves the focus onto the last of the four boxes.
    void focusLastBox();
    // Empties and hides the capture box.
    void closeAddressCapture();

    // The touch keypad's target.
    ui::Button* keypadToggle() const override { return m_keypadButton; }
    bool holdsKeypadBox(const QWidget* box) const override;
    void focusForKeypad() override;

    static constexpr int kCaptureBox = BoxRow::kExtraBox;

signals:
    // "Weiter", or Enter in the last box (not repeated by a held key).
    void nextRequested();
    // A scanned address is complete in box index (the capture box, or a box it was typed in).
    void addressScanned(int index);
    // "Abbrechen".
    void cancelRequested();
    // A double click on the instruction.
    void instructionDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCardBoxKeyReleased(int index);
    void onCardBoxEdited(int index);
    void startAddressCapture();

    BoxRow m_cardNumberBoxes;
    ui::Button* m_nextButton;
    ui::Button* m_keypadButton;
};

}  // namespace panels
