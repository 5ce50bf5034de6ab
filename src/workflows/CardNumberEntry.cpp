#include "workflows/CardNumberEntry.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/EnterKey.h"
#include "ui/roCommand.h"
#include "workflows/BookingFlow.h"
#include "workflows/BoxRow.h"
#include "workflows/CardCheck.h"
#include "workflows/FrameHost.h"
#include "workflows/FrameScan.h"
#include "workflows/InputGuard.h"

namespace workflows {

namespace {

constexpr int kCaptureBox = kInputBoxes;
constexpr qsizetype kGroupLength = 4;
constexpr qsizetype kCardNumberLength = 16;
constexpr qsizetype kScannedAddressLength = 41;

}  // namespace

CardNumberEntry::CardNumberEntry(FrameScan& panel, BookingFlow& flow)
    : m_panel(panel), m_flow(flow) {
    for (QLineEdit* box : m_panel.TextScanCode) {
        box->installEventFilter(this);
    }
    for (int index : {0, kCaptureBox}) {
        connect(m_panel.TextScanCode[index], &QLineEdit::textChanged, this,
                [this, index] { TextScanCode_Change(index); });
    }
}

void CardNumberEntry::ClearCardNumberBoxes() {
    clearInputBoxes(m_panel.TextScanCode);
}

QString CardNumberEntry::cardNumber() const {
    return joinedText(m_panel.TextScanCode);
}

bool CardNumberEntry::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOfBox(m_panel.TextScanCode, watched);
    switch (event->type()) {
        case QEvent::KeyRelease:
            // Every release counts, also one reported as auto-repeat: a scanner sends a run of
            // the same key ("0000" then "0") so fast that the window system takes it for one.
            if (index < kCaptureBox) {
                TextScanCode_KeyUp(index);
            }
            break;
        case QEvent::KeyPress:
            if (index == 3 && ui::isEnterKey(*static_cast<QKeyEvent*>(event))) {
                if (!ui::isHeldEnterRepeat(*static_cast<QKeyEvent*>(event))) {
                    m_flow.cardCheck().CheckCard();
                }
                return true;
            }
            break;
        case QEvent::FocusIn:
            TextScanCode_GotFocus(index);
            break;
        default:
            break;
    }
    return false;
}

void CardNumberEntry::TextScanCode_KeyUp(int index) {
    QLineEdit* box = m_panel.TextScanCode[index];
    trimBlanks(box);
    if (index == 0 && box->text() == QLatin1String("http")) {
        startAddressCapture();
    }
    if (box->text().size() == kGroupLength) {
        if (index < 3) {
            m_panel.TextScanCode[index + 1]->setFocus();
        } else {
            m_panel.roCommandScanNext->setFocus();
        }
    }
}

void CardNumberEntry::startAddressCapture() {
    QLineEdit* capture = m_panel.TextScanCode[kCaptureBox];
    capture->show();
    capture->setFocus();
    capture->setText(QStringLiteral("http"));
    capture->setCursorPosition(4);
    m_panel.TextScanCode[0]->clear();
}

void CardNumberEntry::TextScanCode_GotFocus(int index) {
    if (index == 0 && cardNumber().size() == kCardNumberLength) {
        ClearCardNumberBoxes();
    }
}

void CardNumberEntry::TextScanCode_Change(int index) {
    if (m_panel.TextScanCode[index]->text().size() == kScannedAddressLength) {
        takeScannedAddress(index);
    }
}

void CardNumberEntry::takeScannedAddress(int index) {
    // Whatever the scanner still sends with the address (the rest of this key, a trailing
    // Enter or Tab) must not act on the panels.
    InputGuard::Busy busy(m_flow.guard());
    m_flow.guard().expectScannerSuffix();
    QLineEdit* capture = m_panel.TextScanCode[kCaptureBox];
    const QString number = m_panel.TextScanCode[index]->text().right(kCardNumberLength);
    capture->setText(number);
    for (int i = 0; i < kCaptureBox; ++i) {
        m_panel.TextScanCode[i]->setText(number.mid(i * kGroupLength, kGroupLength));
    }
    const bool typedIntoCapture = index == kCaptureBox;
    if (typedIntoCapture) {
        m_flow.services().host.processPendingEvents();
        m_panel.TextScanCode[3]->setFocus();
    }
    capture->clear();
    capture->hide();
    if (typedIntoCapture) {
        m_flow.services().host.processPendingEvents();
    }
    m_flow.cardCheck().CheckCard();
}

}  // namespace workflows
