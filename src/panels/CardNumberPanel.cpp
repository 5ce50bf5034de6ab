/*
 * Builds the entry for a voucher number and reports to its owner by signals. Typed text stays in
 * the input boxes until cardNumber() reads it. A scan takes a longer way: onCardBoxKeyReleased
 * sees an address begin in box 0, startAddressCapture moves the input to the capture box, and
 * onCardBoxEdited emits addressScanned when the address is complete. The receiver of that signal
 * fills the boxes through fillFromAddress, and must do so before closeAddressCapture, which
 * empties the box the address is read from.
 */
#include "panels/CardNumberPanel.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "booking/Booking.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/EnterKey.h"

namespace panels {

namespace {

// Shared by the box layout and fillFromAddress, so that each piece cut from a number fits its box.
constexpr qsizetype kGroupLength = 4;

}  // namespace

CardNumberPanel::CardNumberPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("CardNumberPanel"), 5655, 5415, parent),
      // The four boxes come first so that they lead the panel's tab order.
      m_cardNumberBoxes(
          BoxRow::Design{.name = QStringLiteral("cardNumberBoxes"),
                         .accessibleName = QStringLiteral("Gutschein-Code, Feld %1"),
                         .extraAccessibleName = QStringLiteral("Gutschein-Code, Scanner-Adresse"),
                         .first = {120, 1740, 1200, 555},
                         .pitch = 1365,
                         .extra = {120, 2460, 5415, 375},
                         .groupLength = kGroupLength},
          [this](const QString& name, Box box) { return addTextBox(name, box); }, this) {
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

    connect(m_nextButton, &ui::Button::activated, this, &CardNumberPanel::nextRequested);
    connect(cancel, &ui::Button::activated, this, &CardNumberPanel::cancelRequested);
    connect(instruction, &ui::ClickableLabel::doubleClicked, this,
            &CardNumberPanel::instructionDoubleClicked);
    // Needs the button to exist, so it cannot move up to where the boxes are built.
    m_cardNumberBoxes.setFocusAfterLast(m_nextButton);
    connect(&m_cardNumberBoxes, &BoxRow::keyReleasedIn, this,
            &CardNumberPanel::onCardBoxKeyReleased);
    for (int index = 0; index <= kCaptureBox; ++index) {
        m_cardNumberBoxes.box(index)->installEventFilter(this);
    }
    // textChanged also fires for text set by code, so the "http" that startAddressCapture writes
    // passes through onCardBoxEdited like typed text. The lambda copies index because the loop
    // variable is gone when the signal comes.
    for (int index : {0, kCaptureBox}) {
        connect(m_cardNumberBoxes.box(index), &QLineEdit::textChanged, this,
                [this, index] { onCardBoxEdited(index); });
    }
}

void CardNumberPanel::placeFocus() {
    m_cardNumberBoxes.box(0)->setFocus();
}

QString CardNumberPanel::cardNumber() const {
    return m_cardNumberBoxes.joinedText();
}

void CardNumberPanel::clear() {
    m_cardNumberBoxes.clear();
}

bool CardNumberPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        m_cardNumberBoxes.indexOf(watched) == BoxRow::kInputBoxes - 1 &&
        ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
        // A repeat from a held Enter is swallowed as well, but without a second nextRequested.
        if (!ui::isHeldEnterRepeat(*static_cast<QKeyEvent*>(event))) {
            emit nextRequested();
        }
        return true;
    }
    return false;
}

// A scanner types the address into the first box: its "http" opens the capture box.
void CardNumberPanel::onCardBoxKeyReleased(int index) {
    if (index == 0 && booking::CardNumber::startsScannedAddress(m_cardNumberBoxes.box(0)->text())) {
        startAddressCapture();
    }
}

void CardNumberPanel::startAddressCapture() {
    QLineEdit* capture = m_cardNumberBoxes.box(kCaptureBox);
    // Shown before it gets the focus, since a hidden widget cannot take the keyboard focus at
    // once.
    capture->show();
    capture->setFocus();
    capture->setText(QStringLiteral("http"));
    // The cursor stands behind the four characters, so the rest of the address is appended to
    // them.
    capture->setCursorPosition(4);
    m_cardNumberBoxes.box(0)->clear();
}

void CardNumberPanel::onCardBoxEdited(int index) {
    if (booking::CardNumber::isScannedAddress(m_cardNumberBoxes.box(index)->text())) {
        emit addressScanned(index);
    }
}

void CardNumberPanel::fillFromAddress(int index) {
    // Read into a local first: the loop below may overwrite the very box the address came from.
    const QString number =
        booking::CardNumber::numberOfScannedAddress(m_cardNumberBoxes.box(index)->text());
    m_cardNumberBoxes.box(kCaptureBox)->setText(number);
    for (int i = 0; i < BoxRow::kInputBoxes; ++i) {
        // With groups of four, "1234567890123456" gives "1234", "5678", "9012" and "3456". Past
        // the end of a shorter number mid() returns an empty string, which empties the remaining
        // boxes. Changes to box 0 and the capture box run through onCardBoxEdited again, so a bare
        // number must not count as a scanned address.
        m_cardNumberBoxes.box(i)->setText(number.mid(i * kGroupLength, kGroupLength));
    }
}

void CardNumberPanel::focusLastBox() {
    m_cardNumberBoxes.box(BoxRow::kInputBoxes - 1)->setFocus();
}

void CardNumberPanel::closeAddressCapture() {
    QLineEdit* capture = m_cardNumberBoxes.box(kCaptureBox);
    capture->clear();
    capture->hide();
}

bool CardNumberPanel::holdsKeypadBox(const QWidget* box) const {
    return m_cardNumberBoxes.holds(box);
}

void CardNumberPanel::focusForKeypad() {
    m_cardNumberBoxes.focusFirstToFill();
}

}  // namespace panels
