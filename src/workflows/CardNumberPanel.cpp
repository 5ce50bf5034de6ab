/*
 * Builds the card number panel and handles typing inside it, while decisions about the number go
 * out as signals. Key releases move the focus from box to box, and an address that begins in the
 * first box is diverted to the hidden capture box. Once the address is complete, a signal carries
 * the box index. The number is then spread over the four boxes with fillFromAddress, which needs
 * the address still in its box, so closeAddressCapture has to come after it.
 */
#include "workflows/CardNumberPanel.h"

#include <algorithm>
#include <span>

#include <QKeyEvent>
#include <QLineEdit>

#include "booking/Booking.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/EnterKey.h"
#include "ui/KeypadTarget.h"
#include "workflows/PanelStyle.h"

namespace workflows {

namespace {

constexpr qsizetype kGroupLength = 4;

}  // namespace

CardNumberPanel::CardNumberPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("CardNumberPanel"), 5655, 5415, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < kInputBoxes; ++i) {
        // The step of 1365 leaves 165 between boxes 1200 wide; box 2, for instance, starts at 120
        // + 2 * 1365 = 2850.
        QLineEdit* box = addTextBox(QStringLiteral("cardNumberBoxes_%1").arg(i),
                                    {120 + i * 1365, 1740, 1200, 555});
        styleCodeBox(box);
        box->setAccessibleName(QStringLiteral("Gutschein-Code, Feld %1").arg(i + 1));
        m_cardNumberBoxes[i] = box;
    }
    QLineEdit* capture = addTextBox(QStringLiteral("cardNumberBoxes_4"), {120, 2460, 5415, 375});
    // Keeps the box out of the tab order; setFocus in startAddressCapture still works with this
    // policy.
    capture->setFocusPolicy(Qt::ClickFocus);
    setTextColour(capture, Qt::white);
    capture->hide();
    capture->setAccessibleName(QStringLiteral("Gutschein-Code, Scanner-Adresse"));
    m_cardNumberBoxes[kCaptureBox] = capture;

    ui::ClickableLabel* instruction =
        addLabel(QStringLiteral("instructionLabel"),
                 QStringLiteral("Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen "
                                "Sie den Barcode auf dem Gutschein. "),
                 {120, 120, 5415, 900});
    addLabel(QStringLiteral("cardNumberCaption"), QStringLiteral("Gutschein-Code"),
             {120, 1260, 5415, 375}, true);

    m_keypadButton = addButton(QStringLiteral("keypadButton_0"), {}, {120, 4440, 855, 735});
    ui::Button* cancel = addButton(QStringLiteral("cancelButton"), QStringLiteral("Abbrechen"),
                                   {2040, 4440, 1695, 735});
    m_nextButton =
        addButton(QStringLiteral("nextButton"), QStringLiteral("Weiter"), {3840, 4440, 1695, 735});
    // The keypad button stays disabled until the keypad connects it.
    m_keypadButton->setEnabled(false);

    // Enter in the last box emits the same signal, so both ways of going on reach the same
    // receivers.
    connect(m_nextButton, &ui::Button::activated, this, &CardNumberPanel::nextRequested);
    connect(cancel, &ui::Button::activated, this, &CardNumberPanel::cancelRequested);
    connect(instruction, &ui::ClickableLabel::doubleClicked, this,
            &CardNumberPanel::instructionDoubleClicked);
    // Runs after the capture box is stored, because the filter finds a box by its place in the
    // array and has to watch all five.
    for (QLineEdit* box : m_cardNumberBoxes) {
        box->installEventFilter(this);
    }
    // A scanned address can complete only where it is typed: in the first box, or in the capture
    // box once the start was recognised. The other boxes need no text handler.
    for (int index : {0, kCaptureBox}) {
        connect(m_cardNumberBoxes[index], &QLineEdit::textChanged, this,
                [this, index] { onCardBoxEdited(index); });
    }
}

void CardNumberPanel::placeFocus() {
    // Gaining the focus also runs onCardBoxFocused, so a complete number left from the previous
    // card is cleared here, while a partial one stays.
    m_cardNumberBoxes[0]->setFocus();
}

QString CardNumberPanel::cardNumber() const {
    return joinedText(m_cardNumberBoxes);
}

void CardNumberPanel::clear() {
    clearInputBoxes(m_cardNumberBoxes);
}

bool CardNumberPanel::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOfBox(m_cardNumberBoxes, watched);
    switch (event->type()) {
        case QEvent::KeyRelease:
            // Every release counts, also one reported as auto-repeat: a scanner sends a run of
            // the same key ("0000" then "0") so fast that the window system takes it for one.
            if (index < kCaptureBox) {
                onCardBoxKeyReleased(index);
            }
            break;
        case QEvent::KeyPress:
            // Enter in the last box is consumed whether or not it is a held repeat; only a fresh
            // press emits the signal. In the other boxes Enter passes through to the line edit.
            if (index == kInputBoxes - 1 && ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
                if (!ui::isHeldEnterRepeat(*static_cast<QKeyEvent*>(event))) {
                    emit nextRequested();
                }
                return true;
            }
            break;
        case QEvent::FocusIn:
            onCardBoxFocused(index);
            break;
        default:
            break;
    }
    return false;
}

void CardNumberPanel::onCardBoxKeyReleased(int index) {
    QLineEdit* box = m_cardNumberBoxes[index];
    // Trimmed before the tests below, which depend on the exact text and its length.
    trimBlanks(box);
    if (index == 0 && booking::CardNumber::startsScannedAddress(box->text())) {
        // This empties the first box, so the length test that follows does not pull the focus from
        // the capture box to the second box.
        startAddressCapture();
    }
    if (box->text().size() == kGroupLength) {
        if (index < kInputBoxes - 1) {
            m_cardNumberBoxes[index + 1]->setFocus();
        } else {
            m_nextButton->setFocus();
        }
    }
}

void CardNumberPanel::startAddressCapture() {
    QLineEdit* capture = m_cardNumberBoxes[kCaptureBox];
    capture->show();
    capture->setFocus();
    // Puts back the characters already typed into the first box, so the capture box ends up with
    // the whole address; the cursor behind them lets the rest be appended.
    capture->setText(QStringLiteral("http"));
    capture->setCursorPosition(4);
    m_cardNumberBoxes[0]->clear();
}

void CardNumberPanel::onCardBoxFocused(int index) {
    if (index == 0 && booking::CardNumber::isComplete(cardNumber())) {
        clear();
    }
}

void CardNumberPanel::onCardBoxEdited(int index) {
    if (booking::CardNumber::isScannedAddress(m_cardNumberBoxes[index]->text())) {
        // The boxes are left untouched here; the index tells the receiver which box
        // fillFromAddress has to read.
        emit addressScanned(index);
    }
}

void CardNumberPanel::fillFromAddress(int index) {
    // Taken out before the capture box is overwritten, since that may be the box the address is
    // in. With "1234567890123456" the four boxes then get "1234", "5678", "9012" and "3456".
    const QString number =
        booking::CardNumber::numberOfScannedAddress(m_cardNumberBoxes[index]->text());
    m_cardNumberBoxes[kCaptureBox]->setText(number);
    for (int i = 0; i < kInputBoxes; ++i) {
        m_cardNumberBoxes[i]->setText(number.mid(i * kGroupLength, kGroupLength));
    }
}

void CardNumberPanel::focusLastBox() {
    // The last box can take the focus without losing the number; focusing the first would clear a
    // complete one.
    m_cardNumberBoxes[kInputBoxes - 1]->setFocus();
}

void CardNumberPanel::closeAddressCapture() {
    QLineEdit* capture = m_cardNumberBoxes[kCaptureBox];
    capture->clear();
    // Move the focus away first, for example with focusLastBox, as hiding a focused widget makes
    // Qt choose the next one.
    capture->hide();
}

bool CardNumberPanel::holdsKeypadBox(const QWidget* box) const {
    // Compares pointers over all five boxes, so the capture box counts as a keypad box too, and a
    // null pointer matches none.
    return std::find(m_cardNumberBoxes.begin(), m_cardNumberBoxes.end(), box) !=
           m_cardNumberBoxes.end();
}

// The first of the four boxes that is not full yet, else the last one.
void CardNumberPanel::focusForKeypad() {
    // The capture box is cut off here; being usually empty, it would otherwise be picked once the
    // four boxes are full.
    ui::focusFirstBoxToFill(std::span(m_cardNumberBoxes).first(kInputBoxes), kGroupLength);
}

}  // namespace workflows
