/*
 * Collects a card number typed in four groups or scanned as a web address, and starts the card
 * check. An event filter on the boxes moves the focus on as groups fill up, while text changes in
 * the first and the capture box reveal a complete address. The address path copies its number into
 * the four boxes before the check, because the check reads only those.
 */
#include "workflows/CardNumberEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/Button.h"
#include "ui/EnterKey.h"
#include "workflows/BookingFlow.h"
#include "workflows/BoxRow.h"
#include "workflows/CardCheck.h"
#include "workflows/CardNumberPanel.h"
#include "workflows/InputGuard.h"
#include "workflows/PanelHost.h"

namespace workflows {

namespace {

constexpr int kCaptureBox = kInputBoxes;
constexpr qsizetype kGroupLength = 4;
constexpr qsizetype kCardNumberLength = 16;
// The number is the last 16 of these 41 characters, so 25 characters of address stand before it.
constexpr qsizetype kScannedAddressLength = 41;

}  // namespace

CardNumberEntry::CardNumberEntry(CardNumberPanel& panel, BookingFlow& flow)
    : m_panel(panel), m_flow(flow) {
    for (QLineEdit* box : m_panel.cardNumberBoxes) {
        box->installEventFilter(this);
    }
    for (int index : {0, kCaptureBox}) {
        connect(m_panel.cardNumberBoxes[index], &QLineEdit::textChanged, this,
                [this, index] { onCardBoxEdited(index); });
    }
}

void CardNumberEntry::clearCardNumberBoxes() {
    clearInputBoxes(m_panel.cardNumberBoxes);
}

QString CardNumberEntry::cardNumber() const {
    return joinedText(m_panel.cardNumberBoxes);
}

bool CardNumberEntry::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOfBox(m_panel.cardNumberBoxes, watched);
    switch (event->type()) {
        case QEvent::KeyRelease:
            // Every release counts, also one reported as auto-repeat: a scanner sends a run of
            // the same key ("0000" then "0") so fast that the window system takes it for one.
            if (index < kCaptureBox) {
                onCardBoxKeyReleased(index);
            }
            break;
        case QEvent::KeyPress:
            if (index == 3 && ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
                // A repeat from a held Enter key is swallowed as well, but starts no second check.
                if (!ui::isHeldEnterRepeat(*static_cast<QKeyEvent*>(event))) {
                    m_flow.cardCheck().checkCard();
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

void CardNumberEntry::onCardBoxKeyReleased(int index) {
    QLineEdit* box = m_panel.cardNumberBoxes[index];
    trimBlanks(box);
    // A scanner types the address into the first box, whose first four characters would otherwise
    // count as a full group. The capture start empties this box, so the length test below fails
    // and the focus stays in the capture box.
    if (index == 0 && box->text() == QLatin1String("http")) {
        startAddressCapture();
    }
    if (box->text().size() == kGroupLength) {
        if (index < 3) {
            m_panel.cardNumberBoxes[index + 1]->setFocus();
        } else {
            m_panel.nextButton->setFocus();
        }
    }
}

void CardNumberEntry::startAddressCapture() {
    QLineEdit* capture = m_panel.cardNumberBoxes[kCaptureBox];
    // Shown before it takes the focus, since Qt does not give the keyboard focus to a hidden
    // widget.
    capture->show();
    capture->setFocus();
    capture->setText(QStringLiteral("http"));
    capture->setCursorPosition(4);
    m_panel.cardNumberBoxes[0]->clear();
}

void CardNumberEntry::onCardBoxFocused(int index) {
    // Returning to the first box discards a complete number only; a partial one stays so that it
    // can be corrected.
    if (index == 0 && cardNumber().size() == kCardNumberLength) {
        clearCardNumberBoxes();
    }
}

void CardNumberEntry::onCardBoxEdited(int index) {
    // Setting the shorter texts in takeScannedAddress fires this handler again, but 16 or 4
    // characters do not match, so it does not recurse.
    if (m_panel.cardNumberBoxes[index]->text().size() == kScannedAddressLength) {
        takeScannedAddress(index);
    }
}

void CardNumberEntry::takeScannedAddress(int index) {
    // Whatever the scanner still sends with the address (the rest of this key, a trailing
    // Enter or Tab) must not act on the panels.
    InputGuard::Busy busy(m_flow.guard());
    m_flow.guard().expectScannerSuffix();
    QLineEdit* capture = m_panel.cardNumberBoxes[kCaptureBox];
    // Copied before the boxes are overwritten, because the source may be the capture box or the
    // first box itself.
    const QString number = m_panel.cardNumberBoxes[index]->text().right(kCardNumberLength);
    capture->setText(number);
    for (int i = 0; i < kCaptureBox; ++i) {
        // For "1234567890123456", box 2 takes four characters from position 8, "9012".
        m_panel.cardNumberBoxes[i]->setText(number.mid(i * kGroupLength, kGroupLength));
    }
    const bool typedIntoCapture = index == kCaptureBox;
    if (typedIntoCapture) {
        m_flow.services().host.processPendingEvents();
        // The focus leaves the capture box before it is hidden, or Qt would pick the next widget
        // itself. The last box is used because focusing the first would clear the complete number
        // just filled in.
        m_panel.cardNumberBoxes[3]->setFocus();
    }
    capture->clear();
    capture->hide();
    if (typedIntoCapture) {
        m_flow.services().host.processPendingEvents();
    }
    m_flow.cardCheck().checkCard();
}

}  // namespace workflows
