/*
 * Takes the four-character employee code and books the sale or redemption as a reservation for the
 * commit step. The event filter moves the focus through the boxes to the next button, and
 * confirming sends the request chosen by the action code in the shared state. A good answer stores
 * the transaction id there and opens the commit panel. A refusal returns to the panel of the same
 * action with the state kept, so the cashier can try again.
 */
#include "workflows/ConfirmStep.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/Prompt.h"
#include "settings/SettingsKeys.h"
#include "ui/Button.h"
#include "workflows/AmountText.h"
#include "workflows/AnswerFields.h"
#include "workflows/BookingFlow.h"
#include "workflows/BoxRow.h"
#include "workflows/CommitStep.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/PanelHost.h"

namespace workflows {

namespace {

constexpr int kCodeBoxes = kInputBoxes;
// These two action codes select the request, the captions and the refusal texts; confirmBooking
// does nothing further for any other code.
const QString kChargeCard = QStringLiteral("ChargeCard");
const QString kRedeemCardFix = QStringLiteral("RedeemCardFix");

// A key that would type a character (Enter and the like do not).
bool typesCharacter(const QKeyEvent& key) {
    // Keys such as Shift have no text, and Tab gives 0x09, below the first printable character
    // 0x20. The space bar gives exactly 0x20 and counts as typing.
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && key.key() != Qt::Key_Return &&
           key.key() != Qt::Key_Enter;
}

// The amount of the answer as the commit panel shows it. A redemption is booked as a negative
// amount; only its minus sign is dropped, so an unsigned amount keeps every digit.
QString bookedAmountText(const service::ServiceAnswer& answer, const QString& actionCode) {
    QString amount = serviceAmountToDisplayText(dataText(answer, QStringLiteral("amount")));
    // For a redemption "-25,00" becomes "25,00", while "25,00" is left alone; a sale keeps
    // whatever sign the service sent.
    if (actionCode == kRedeemCardFix && amount.startsWith(QLatin1Char('-'))) {
        amount.remove(0, 1);
    }
    return amount;
}

}  // namespace

ConfirmStep::ConfirmStep(EmployeeCodePanel& panel, BookingFlow& flow)
    : m_panel(panel), m_flow(flow) {
    for (QLineEdit* box : m_panel.employeeCodeBoxes) {
        box->installEventFilter(this);
    }
    m_panel.nextButton->installEventFilter(this);
}

void ConfirmStep::enter() {
    m_flow.services().host.showPanel(PanelId::EmployeeCodePanel);
}

void ConfirmStep::clearEmployeeCodeBoxes() {
    clearInputBoxes(m_panel.employeeCodeBoxes);
}

QString ConfirmStep::employeeCode() const {
    return joinedText(m_panel.employeeCodeBoxes);
}

bool ConfirmStep::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel.nextButton) {
        // A character typed after the code is complete neither changes the code nor books.
        return event->type() == QEvent::KeyPress && typesCharacter(*static_cast<QKeyEvent*>(event));
    }
    const int index = indexOfBox(m_panel.employeeCodeBoxes, watched);
    // Every release counts, also one reported as auto-repeat (a fast run of the same key).
    if (event->type() == QEvent::KeyRelease && index < kCodeBoxes) {
        onCodeBoxKeyReleased(index);
    } else if (event->type() == QEvent::FocusIn) {
        onCodeBoxFocused(index);
    }
    return false;
}

void ConfirmStep::onCodeBoxKeyReleased(int index) {
    QLineEdit* box = m_panel.employeeCodeBoxes[index];
    trimBlanks(box);
    // An emptied box, for example after Backspace, keeps the focus so that the character can be
    // typed again.
    if (box->text().size() == 1) {
        if (index < kCodeBoxes - 1) {
            m_panel.employeeCodeBoxes[index + 1]->setFocus();
        } else {
            m_panel.nextButton->setFocus();
        }
    }
}

void ConfirmStep::onCodeBoxFocused(int index) {
    // Coming back to the first box with all four filled means a new entry, so the old code goes; a
    // partial code stays.
    if (index == 0 && employeeCode().size() == kCodeBoxes) {
        clearEmployeeCodeBoxes();
    }
}

void ConfirmStep::confirmBooking() {
    InputGuard::Busy busy(m_flow.guard());
    const QString code = employeeCode();
    if (code.size() != kCodeBoxes) {
        m_flow.services().prompt.error(incompleteText(), incompleteTitle());
        // Cleared before the focus returns, so the cashier starts with four empty boxes.
        clearEmployeeCodeBoxes();
        m_panel.employeeCodeBoxes[0]->setFocus();
        return;
    }
    const QString& action = m_flow.state().actionCode;
    // Stops before the service is called, so a state without a known action cannot book anything.
    if (action != kChargeCard && action != kRedeemCardFix) {
        return;
    }
    const service::ServiceAnswer answer = book(code);
    m_flow.guard().answerArrived();
    if (!statusIsOk(answer)) {
        // The status is tested first, so the service's own message is shown when it gives a
        // refusal; the missing id matters only for an accepted booking.
        refuse(messageText(answer));
    } else if (settings::trimSpaces(dataText(answer, QStringLiteral("id"))).isEmpty()) {
        // Without its id the reserved booking can never be committed.
        refuse(missingIdText());
    } else {
        accept(answer);
    }
}

service::ServiceAnswer ConfirmStep::book(const QString& code) const {
    const BookingState& state = m_flow.state();
    service::VoucherService& api = m_flow.services().api;
    if (state.actionCode == kChargeCard) {
        // Only a variable card sends the amount entered at the sale, such as 25.0; for a fixed
        // voucher 0.0 is sent.
        const double amount = state.isVariableCard ? state.saleAmount : 0.0;
        return api.activateCard(state.cardCode, code, amount, true, QString());
    }
    // The redemption amount is kept in the state as display text, so it is converted to a number
    // only here.
    return api.redeemCard(state.cardCode, code, displayTextToAmount(state.redeemAmountText), true,
                          QString());
}

void ConfirmStep::accept(const service::ServiceAnswer& answer) {
    BookingState& state = m_flow.state();
    // Stored before the commit panel opens, because the commit identifies the reservation by this
    // id.
    state.transactionId = dataText(answer, QStringLiteral("id"));
    const QString caption =
        state.actionCode == kChargeCard ? QStringLiteral("Verkaufen") : QStringLiteral("Einlösen");
    m_flow.commit().enter(caption, bookedAmountText(answer, state.actionCode));
}

void ConfirmStep::refuse(const QString& reason) {
    // The refused code is not offered again, also where the focus rule of the first box does
    // not run (the window not yet active again after the message).
    clearEmployeeCodeBoxes();
    const bool sale = m_flow.state().actionCode == kChargeCard;
    // The panel changes before the message, so the cashier already has the entry to correct behind
    // it. The booking is not ended, which keeps the card and amount for another attempt.
    m_flow.services().host.showPanel(sale ? PanelId::SalePanel : PanelId::RedeemPanel);
    m_flow.services().prompt.error(
        refusedText(m_flow.state().actionCode) + QStringLiteral("\r\n\r\n") + reason,
        refusedTitle());
}

void ConfirmStep::back() {
    // The target names the panel the booking came from; with any other value the employee code
    // panel stays open.
    const QString& target = m_flow.state().backTarget;
    if (target == QLatin1String("CreateCard")) {
        m_flow.services().host.showPanel(PanelId::SalePanel);
    } else if (target == QLatin1String("CardDetailsFix")) {
        m_flow.services().host.showPanel(PanelId::RedeemPanel);
    }
}

QString ConfirmStep::incompleteText() {
    return QStringLiteral("Ihr Mitarbeiterkennwort ist unvollständig");
}

QString ConfirmStep::incompleteTitle() {
    return QStringLiteral("Eingabe unvollständig");
}

QString ConfirmStep::refusedTitle() {
    return QStringLiteral("Nicht erfolgreich");
}

QString ConfirmStep::refusedText(const QString& actionCode) {
    // Any code other than the sale's gets the redemption text, which fits because confirmBooking
    // lets only these two actions through.
    return actionCode == kChargeCard
               ? QStringLiteral(
                     "Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden.")
               : QStringLiteral(
                     "Die Einlösung der Karte konnte NICHT erfolgreich abgeschlossen werden.");
}

QString ConfirmStep::missingIdText() {
    return QStringLiteral(
        "Das Gutscheinsystem hat keine Buchungsnummer geliefert; die Buchung kann nicht "
        "abgeschlossen werden.");
}

}  // namespace workflows
