/*
 * Takes a voucher card from a typed number to a committed transaction, holding the progress in one
 * BookingState and answering every step with a result that can carry a German text for the
 * cashier. The order is checkCard, chooseAmount, reserve, then commitOnce or completeBooking; a
 * step whose forerunner is missing is refused without a call to the service. Both commit methods
 * move the state into a local copy and clear it before sending. completeCommit then decides about
 * repeating and settling, while sendCommit makes the single attempt. Journal lines are built
 * beside the step they describe and all pass through record.
 */
#include "booking/Booking.h"

#include "money/AmountText.h"
#include "service/AnswerText.h"
#include "settings/SettingsKeys.h"

namespace booking {

namespace {

const QString kBreak = QStringLiteral("\r\n");

QString withoutBlanks(const QString& text) {
    return QString(text).remove(QLatin1Char(' '));
}

}  // namespace

// The service may write the code in groups; "1234 5678 9012 3456" is held as 16 characters, so
// both spellings compare equal. The length is not checked here.
CardNumber::CardNumber(const QString& text) : m_text(withoutBlanks(text)) {}

QString CardNumber::grouped() const {
    return formatCardCode(m_text);
}

CardCheckResult Booking::checkCard(const QString& typedNumber) {
    // The length counts the characters as typed, blanks included: "1234 5678 9012 3456" has 19 and
    // is incomplete. This return comes before clear() and recordCheck(), so a booking in progress
    // survives it and the journal gets no line.
    if (!CardNumber::isComplete(typedNumber)) {
        return {CardCheckResult::Outcome::Incomplete, std::nullopt, incompleteCardNumber()};
    }
    // lookUpCard() fills the card only for one that can be booked. Without clearing first, a
    // refused card would leave the previous card and its chosen amount ready to be reserved.
    clear();
    CardCheckResult result = lookUpCard(typedNumber);
    recordCheck(typedNumber, result);
    return result;
}

// Sorts the reply into an outcome and fills m_state on the way. The returns before the end leave
// m_state.card empty, which is what makes chooseAmount() refuse afterwards.
CardCheckResult Booking::lookUpCard(const QString& typedNumber) {
    using Outcome = CardCheckResult::Outcome;
    CardReply reply = m_service.lookUpCard(typedNumber);
    if (!reply.accepted()) {
        return {Outcome::Refused, std::nullopt, invalidCard(), std::move(reply.answer)};
    }
    const std::optional<CardInfo> card = reply.card;
    if (!card) {
        return {Outcome::Unusable, std::nullopt, unusableCard(), std::move(reply.answer)};
    }
    // An active card is redeemed whatever its kind, staff cards included; the kind matters only
    // for an inactive one.
    if (card->state == QLatin1String("active")) {
        m_state.action = Action::Redemption;
    } else if (card->state != QLatin1String("inactive")) {
        // The card goes along with the refusal so that recordCheck() can write its state and kind.
        return {Outcome::Refused, card, invalidCard(), std::move(reply.answer)};
    } else if (card->isFixedVoucher() || card->isVariableVoucher()) {
        m_state.action = Action::Sale;
    } else {
        // No refusal text is set here; the outcome and the card are all the caller gets.
        return {Outcome::NotBookable, card, {}, std::move(reply.answer)};
    }
    // From here on the service's spelling of the number is booked, not the typed one.
    m_state.card = CardNumber(card->code);
    m_state.variableCard = card->isVariable;
    const Outcome outcome = m_state.action == Action::Sale ? Outcome::Sale : Outcome::Redemption;
    return {outcome, card, {}, std::move(reply.answer)};
}

std::optional<Refusal> Booking::chooseAmount(const Decimal& amount) {
    // An empty card means that no bookable card was checked, or that the booking has ended since.
    if (m_state.card.isEmpty()) {
        return nothingToBook();
    }
    if (m_state.action == Action::Redemption && amount.isZero()) {
        // A redemption without an amount is left to nobody's guess: the cashier gives one.
        return missingRedeemAmount();
    }
    // For a fixed voucher's sale the given amount is dropped: 25 passed in is stored as Decimal().
    // A redemption, or the sale of a variable card, stores the 25.
    const bool ownAmount = m_state.action == Action::Redemption || m_state.variableCard;
    m_state.amount = ownAmount ? amount : Decimal();
    // A flag of its own is needed because a fixed voucher's sale keeps a zero amount, so reserve()
    // could not tell "chosen" from "not yet chosen" by the amount.
    m_state.amountChosen = true;
    return std::nullopt;
}

// Both checks come before the request, and what they turn away is not journaled. A refusal by the
// service leaves card and amount in place, so the same booking can be reserved again, for instance
// with another employee code.
ReserveResult Booking::reserve(const EmployeeCode& employee) {
    using Outcome = ReserveResult::Outcome;
    if (employee.text.size() != kEmployeeCodeLength) {
        return {Outcome::Incomplete, {}, incompleteEmployeeCode()};
    }
    if (!m_state.amountChosen) {
        return {Outcome::Incomplete, {}, nothingToBook()};
    }
    const ReservationReply reply =
        m_state.action == Action::Sale
            ? m_service.reserveSale(m_state.card, employee, m_state.amount)
            : m_service.reserveRedemption(m_state.card, employee, m_state.amount);
    // reserved() has to run before recordReserve(), which takes the transaction id from m_state.
    ReserveResult result = reserved(reply);
    recordReserve(result);
    return result;
}

// Stores the id and the booked amount only when the reply is accepted and carries an id; otherwise
// m_state stays as it was.
ReserveResult Booking::reserved(const ReservationReply& reply) {
    using Outcome = ReserveResult::Outcome;
    if (!reply.accepted()) {
        return {
            Outcome::Refused, {}, refusedBooking(m_state.action, reply.message()), reply.answer};
    }
    if (settings::trimSpaces(reply.transactionId).isEmpty()) {
        // Without its id the reserved booking can never be committed.
        return {
            Outcome::Refused, {}, refusedBooking(m_state.action, missingIdText()), reply.answer};
    }
    // Trimming serves only the test above; the id is kept exactly as the service wrote it, since
    // the commit has to name it.
    m_state.transactionId = reply.transactionId;
    // A redemption is booked as a negative amount; only its minus sign is dropped, so an
    // unsigned amount keeps every digit.
    QString amount = reply.bookedAmount;
    // "-5" becomes "5" for a redemption; a sale's amount keeps its text whatever it starts with.
    if (m_state.action == Action::Redemption && amount.startsWith(QLatin1Char('-'))) {
        amount.remove(0, 1);
    }
    m_state.bookedAmount = amount;
    return {Outcome::Reserved, amount, {}, reply.answer};
}

// An uncertain result is returned as it is, without a repeat or a question for the receipt; that
// is left to the caller.
CommitResult Booking::commitOnce() {
    const BookingState booked = m_state;
    // The copy above must be taken first, as it holds the transaction id. With the state emptied
    // before sending, a second call finds no id and is refused in sendCommit() without reaching
    // the service.
    clear();
    return sendCommit(booked.transactionId, booked, RefusalBox::Shown);
}

// askToRepeat is called while state() is already empty; whatever it needs to show comes in the
// refusal passed to it.
CommitResult Booking::completeBooking(const RepeatQuestion& askToRepeat) {
    const BookingState booked = m_state;
    clear();
    return completeCommit(booked.transactionId, booked, askToRepeat);
}

CommitResult Booking::completeTransaction(const QString& transactionId,
                                          const RepeatQuestion& askToRepeat) {
    // The empty BookingState stands for unknown details, which commitLine() then leaves out.
    // m_state is neither read nor changed, so a booking in progress goes on.
    return completeCommit(transactionId, BookingState{}, askToRepeat);
}

CommitResult Booking::completeCommit(const QString& transactionId, const BookingState& booked,
                                     const RepeatQuestion& askToRepeat) {
    CommitResult result = sendCommit(transactionId, booked, RefusalBox::Shown);
    bool repeated = false;
    // The callback is tested before it is called, since calling an empty std::function throws. The
    // loop also ends as soon as a repeat gets any answer, accepted or refused.
    while (result.uncertain && askToRepeat && askToRepeat(result.refusal)) {
        // The service refuses the repeat of a commit it stored; that refusal is worded here,
        // not in the service client's box.
        result = sendCommit(transactionId, booked, RefusalBox::Suppressed);
        repeated = true;
    }
    // Returns at once when committed, or when the very first attempt was refused: then neither
    // uncertain nor repeated is set and nothing is in doubt. A refused repeat goes on, because an
    // earlier attempt may have been stored.
    if (result.committed || !(result.uncertain || repeated)) {
        return result;
    }
    // Left uncertain, or a repeat refused (as stored already): the service is asked once
    // whether it has the booking.
    if (settle(transactionId, booked) == Settlement::Stored) {
        // A fresh result drops the refusal and the answer that the last attempt left behind.
        CommitResult stored;
        stored.committed = true;
        stored.confirmedByReceipt = true;
        return stored;
    }
    // sendCommit() worded this refusal as a failed booking, which claims too much when an earlier
    // attempt may have been stored. A result that is still uncertain keeps its own text.
    if (repeated && !result.uncertain) {
        result.refusal = refusedRepeat(transactionId, service::messageText(result.answer));
    }
    return result;
}

// Makes one attempt, which ends as committed, as uncertain or as a plain refusal. Each attempt
// that is sent leaves two journal lines, one before the call and one with its outcome.
CommitResult Booking::sendCommit(const QString& transactionId, const BookingState& booked,
                                 RefusalBox box) {
    CommitResult result;
    // Nothing is sent or journaled without an id. As uncertain stays false, completeCommit()
    // returns this refusal without asking to repeat.
    if (settings::trimSpaces(transactionId).isEmpty()) {
        result.refusal = failedCommit(missingIdText());
        return result;
    }
    // Written ahead: should the program end before the answer arrives (killed, a power cut),
    // the journal still shows that the commit may have reached the service.
    record(commitLine(transactionId, booked, journal::kSent));
    const CommitReply reply = m_service.commitReservation(transactionId, box);
    result.answer = reply.answer;
    if (reply.accepted()) {
        result.committed = true;
        result.reference = reply.reference;
    } else if (!reply.cameFromService()) {
        // No answer is kept apart from a refusal because the service may have stored the commit;
        // this flag is what lets completeCommit() repeat it or ask for the receipt.
        result.uncertain = true;
        result.refusal = uncertainCommit(transactionId);
    } else {
        result.refusal = failedCommit(reply.message());
    }
    recordCommit(transactionId, booked, result);
    return result;
}

AfterCommit Booking::afterCommit(const CommitResult& result, const BookingOptions& options) {
    if (!result.committed) {
        // An uncertain commit was told with the question whether to send it again.
        return {result.uncertain ? std::nullopt : std::optional<Refusal>(result.refusal)};
    }
    // The values follow the order of AfterCommit's members. Both flags are bool, so swapping them
    // would still compile.
    return {std::nullopt, options.receiptPrinterChosen, options.closeAfterBooking};
}

QString Booking::actionCaption(Action action) {
    return action == Action::Sale ? QStringLiteral("Verkaufen") : QStringLiteral("Einlösen");
}

// The variable flag is looked at first, so a card that is both variable and staff is named as
// variable. cardKind() keeps the same order for the journal.
QString Booking::cardKindText(const CardInfo& card, Action action) {
    if (card.isVariable) {
        return action == Action::Sale ? QStringLiteral("Variabler Gutschein")
                                      : QStringLiteral("variable Gutscheinkarte");
    }
    return card.isStaff ? QStringLiteral("Personalkarte") : QStringLiteral("Fester Gutschein");
}

QString Booking::offeredRedemption(const CardInfo& card) {
    return card.isFixedVoucher() ? money::serviceAmountToDisplayText(card.amount)
                                 : QStringLiteral("0,00");
}

// Can be called on its own, for instance after commitOnce(). A blank id is answered as NotShown
// without a question to the service, and only a served receipt leaves a journal line.
Settlement Booking::settle(const QString& transactionId, const BookingState& booked) {
    if (settings::trimSpaces(transactionId).isEmpty()) {
        return Settlement::NotShown;
    }
    const ReceiptReply receipt = m_service.askForReceipt(transactionId, kSettleBound);
    if (receipt == ReceiptReply::NoAnswer) {
        return Settlement::NoAnswer;
    }
    // The service serves a receipt only for a stored booking (see the declaration).
    if (receipt == ReceiptReply::NotServed) {
        return Settlement::NotShown;
    }
    // Whatever is neither of the two replies above counts as a served receipt, so a further
    // ReceiptReply value would need its own test before this point.
    JsonObject step = commitLine(transactionId, booked, journal::kCommitted);
    step.add(journal::kConfirmation, journal::kByReceipt);
    record(std::move(step));
    return Settlement::Stored;
}

// Takes all it writes as arguments, since the booking's state is already cleared once its commit
// has been sent.
void Booking::recordReceipt(const QString& transactionId, bool printed, const QString& printer) {
    JsonObject step;
    step.add(journal::kStep, journal::kReceiptStep);
    step.add(journal::kTransaction, transactionId);
    step.add(journal::kOutcome, printed ? journal::kPrinted : journal::kFailed);
    step.add(journal::kPrinter, printer);
    record(std::move(step));
}

namespace {

QString cardKind(const CardInfo& card) {
    if (card.isVariable) {
        return QStringLiteral("variable");
    }
    return card.isStaff ? QStringLiteral("staff") : QStringLiteral("fixed");
}

// The switch has no default, so a compiler can warn about an outcome added later. Incomplete
// shares the word for refused, though checkCard() returns before recording it.
QString checkOutcome(CardCheckResult::Outcome outcome) {
    using Outcome = CardCheckResult::Outcome;
    switch (outcome) {
        case Outcome::Sale:
            return journal::kSale;
        case Outcome::Redemption:
            return journal::kRedemption;
        case Outcome::NotBookable:
            return QStringLiteral("not bookable");
        case Outcome::Unusable:
            return QStringLiteral("unusable");
        case Outcome::Incomplete:
        case Outcome::Refused:
            break;
    }
    return journal::kRefused;
}

QString actionName(Action action) {
    return action == Action::Sale ? journal::kSale : journal::kRedemption;
}

// Leaves the key out instead of writing an empty text.
void addIfGiven(JsonObject& step, const QString& key, const QString& value) {
    if (!value.isEmpty()) {
        step.add(key, value);
    }
}

}  // namespace

// The number is journaled as typed, so a refused card can be found too.
void Booking::recordCheck(const QString& number, const CardCheckResult& result) {
    JsonObject step;
    step.add(journal::kStep, journal::kCheckStep);
    step.add(journal::kCard, number);
    step.add(journal::kOutcome, checkOutcome(result.outcome));
    if (result.card) {
        step.add(journal::kState, result.card->state);
        step.add(journal::kKind, cardKind(*result.card));
        step.add(journal::kTest, result.card->isTest);
        // readCardInfo() fills at most one of these two amounts, so a line shows either the face
        // value or the balance, or neither.
        addIfGiven(step, journal::kFaceValue, result.card->amountBase);
        addIfGiven(step, journal::kBalance, result.card->amount);
    }
    addIfGiven(step, journal::kMessage, service::messageText(result.answer));
    record(std::move(step));
}

// Reads the action, card and amount from m_state and so has to run before the booking is cleared.
void Booking::recordReserve(const ReserveResult& result) {
    JsonObject step;
    step.add(journal::kStep, journal::kReserveStep);
    step.add(journal::kAction, actionName(m_state.action));
    step.add(journal::kCard, m_state.card.text());
    // This is the chosen amount; what the service booked follows under its own key when the
    // reservation succeeded.
    step.add(journal::kAmount, m_state.amount.toString());
    if (result.outcome == ReserveResult::Outcome::Reserved) {
        step.add(journal::kOutcome, journal::kReserved);
        step.add(journal::kTransaction, m_state.transactionId);
        step.add(journal::kBookedAmount, result.bookedAmount);
    } else {
        step.add(journal::kOutcome, journal::kRefused);
        // The journal gets the whole text shown to the cashier, not just the service's message.
        step.add(journal::kMessage, result.refusal.text);
    }
    record(std::move(step));
}

// Shared by the lines for sent, committed, refused and unanswered commits, so that they name the
// transaction alike.
JsonObject Booking::commitLine(const QString& transactionId, const BookingState& booked,
                               const QString& outcome) {
    JsonObject step;
    step.add(journal::kStep, journal::kCommitStep);
    step.add(journal::kTransaction, transactionId);
    // Without a card the details are unknown, and the default action would wrongly be journaled as
    // a sale.
    if (!booked.card.isEmpty()) {
        step.add(journal::kAction, actionName(booked.action));
        step.add(journal::kCard, booked.card.text());
        addIfGiven(step, journal::kBookedAmount, booked.bookedAmount);
    }
    step.add(journal::kOutcome, outcome);
    return step;
}

void Booking::recordCommit(const QString& transactionId, const BookingState& booked,
                           const CommitResult& result) {
    if (result.committed) {
        JsonObject step = commitLine(transactionId, booked, journal::kCommitted);
        step.add(journal::kReference, result.reference);
        record(std::move(step));
        return;
    }
    JsonObject step = commitLine(transactionId, booked,
                                 result.uncertain ? journal::kNoAnswer : journal::kRefused);
    step.add(journal::kMessage, service::messageText(result.answer));
    record(std::move(step));
}

// Takes the step by value so that callers can move theirs in; without a journal it is dropped.
void Booking::record(JsonObject step) {
    if (m_journal) {
        m_journal->record(step);
    }
}

Refusal Booking::incompleteCardNumber() {
    return {QStringLiteral("Die Gutscheinnummer wurde nicht vollständig eingegeben."),
            QStringLiteral("Eingabe unvollständig")};
}

Refusal Booking::invalidCard() {
    return {
        QStringLiteral("Die eingegeben Kartennummer ist ungültig oder die Karte wurde gesperrt."),
        QStringLiteral("Kartennummer ungültig")};
}

Refusal Booking::unusableCard() {
    return {QStringLiteral("Die Antwort des Gutscheinsystems zu dieser Karte ist unvollständig "
                           "oder unbekannt. Die Karte kann jetzt nicht gebucht werden.\r\n\r\n"
                           "Bitte versuchen Sie es erneut."),
            QStringLiteral("Kartenprüfung fehlgeschlagen")};
}

Refusal Booking::missingRedeemAmount() {
    return {QStringLiteral("Bitte geben Sie den Einlöse-Betrag ein."),
            QStringLiteral("Eingabe unvollständig")};
}

// Names both the card check and the amount, as it answers a missing card in chooseAmount() and a
// missing amount in reserve().
Refusal Booking::nothingToBook() {
    return {QStringLiteral("Bitte prüfen Sie zuerst die Karte und wählen Sie den Betrag."),
            QStringLiteral("Eingabe unvollständig")};
}

Refusal Booking::incompleteEmployeeCode() {
    return {QStringLiteral("Ihr Mitarbeiterkennwort ist unvollständig"),
            QStringLiteral("Eingabe unvollständig")};
}

Refusal Booking::refusedBooking(Action action, const QString& reason) {
    const QString text =
        action == Action::Sale
            ? QStringLiteral(
                  "Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden.")
            : QStringLiteral(
                  "Die Einlösung der Karte konnte NICHT erfolgreich abgeschlossen werden.");
    return {text + kBreak + kBreak + reason, QStringLiteral("Nicht erfolgreich")};
}

// A bare reason and not a Refusal, because it is set into two texts: that of a refused reservation
// and that of a failed commit.
QString Booking::missingIdText() {
    return QStringLiteral(
        "Das Gutscheinsystem hat keine Buchungsnummer geliefert; die Buchung kann nicht "
        "abgeschlossen werden.");
}

Refusal Booking::failedCommit(const QString& reason) {
    return {QStringLiteral("Die Buchung der Karte konnte NICHT erfolgreich abgeschlossen werden.") +
                kBreak + kBreak + reason,
            QStringLiteral("Fehlgeschlagen")};
}

// Gives the transaction id so that the cashier can still look the booking up or complete it later.
Refusal Booking::uncertainCommit(const QString& transactionId) {
    return {QStringLiteral("Die Antwort des Vendaria Dienstes auf den Abschluss der Buchung ist "
                           "nicht angekommen. Die Buchung ist möglicherweise gespeichert.") +
                kBreak + kBreak + QStringLiteral("Transaktion: ") + transactionId,
            QStringLiteral("Buchung ungewiss")};
}

// The id appears twice, inside the command to be typed and on a line of its own.
Refusal Booking::refusedRepeat(const QString& transactionId, const QString& reason) {
    return {QStringLiteral("Der Vendaria Dienst hat den erneuten Abschluss abgelehnt:") + kBreak +
                kBreak + reason + kBreak + kBreak +
                QStringLiteral("Wurde der erste Abschluss gespeichert, gilt die Buchung. Ob sie "
                               "gespeichert ist, zeigt der Beleg: vendaria-ctl receipt ") +
                transactionId + QStringLiteral(" --output beleg.pdf") + kBreak + kBreak +
                QStringLiteral("Transaktion: ") + transactionId,
            QStringLiteral("Buchung ungewiss")};
}

QString Booking::repeatQuestion() {
    return QStringLiteral("Jetzt erneut abschließen?");
}

QString Booking::committedTitle() {
    return QStringLiteral("Erfolgreich");
}

QString Booking::committedText(const QString& reference) {
    return QStringLiteral("Die Buchung wurde erfolgreich durchgeführt.") + kBreak + kBreak +
           QStringLiteral("Buchungsreferenz: ") + reference;
}

}  // namespace booking
