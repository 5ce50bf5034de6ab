#include "booking/Booking.h"

#include "booking/AnswerFields.h"
#include "settings/SettingsKeys.h"

namespace booking {

namespace {

const QString kBreak = QStringLiteral("\r\n");

QString withoutBlanks(const QString& text) {
    return QString(text).remove(QLatin1Char(' '));
}

}  // namespace

CardNumber::CardNumber(const QString& text) : m_text(withoutBlanks(text)) {}

QString CardNumber::grouped() const {
    return formatCardCode(m_text);
}

CardCheckResult Booking::checkCard(const QString& typedNumber) {
    using Outcome = CardCheckResult::Outcome;
    if (!CardNumber::isComplete(typedNumber)) {
        return {Outcome::Incomplete, std::nullopt, incompleteCardNumber()};
    }
    clear();
    service::ServiceAnswer answer = m_service.cardInfo(typedNumber);
    if (!statusIsOk(answer)) {
        return {Outcome::Refused, std::nullopt, invalidCard(), std::move(answer)};
    }
    const std::optional<CardInfo> card = readCardInfo(answer);
    if (!card) {
        return {Outcome::Unusable, std::nullopt, unusableCard(), std::move(answer)};
    }
    if (card->state == QLatin1String("active")) {
        m_state.action = Action::Redemption;
    } else if (card->state != QLatin1String("inactive")) {
        return {Outcome::Refused, card, invalidCard(), std::move(answer)};
    } else if (card->isFixedVoucher() || card->isVariableVoucher()) {
        m_state.action = Action::Sale;
    } else {
        return {Outcome::NotBookable, card, {}, std::move(answer)};
    }
    m_state.card = CardNumber(card->code);
    m_state.variableCard = card->isVariable;
    m_state.fixedVoucher = card->isFixedVoucher();
    const Outcome outcome = m_state.action == Action::Sale ? Outcome::Sale : Outcome::Redemption;
    return {outcome, card, {}, std::move(answer)};
}

std::optional<Refusal> Booking::chooseAmount(const Decimal& amount) {
    if (m_state.card.isEmpty()) {
        return nothingToBook();
    }
    if (m_state.action == Action::Redemption && amount.isZero()) {
        // A redemption without an amount is left to nobody's guess: the cashier gives one.
        return missingRedeemAmount();
    }
    const bool ownAmount = m_state.action == Action::Redemption || m_state.variableCard;
    m_state.amount = ownAmount ? amount : Decimal();
    m_state.amountChosen = true;
    return std::nullopt;
}

ReserveResult Booking::reserve(const QString& employeeCode) {
    using Outcome = ReserveResult::Outcome;
    if (employeeCode.size() != kEmployeeCodeLength) {
        return {Outcome::Incomplete, {}, incompleteEmployeeCode()};
    }
    if (!m_state.amountChosen) {
        return {Outcome::Incomplete, {}, nothingToBook()};
    }
    // The service takes the amount as a number; a till's amounts have far fewer than the 15
    // significant digits that its text form keeps exactly.
    const double amount = m_state.amount.toDouble();
    const QString& card = m_state.card.text();
    const service::ServiceAnswer answer =
        m_state.action == Action::Sale
            ? m_service.activateCard(card, employeeCode, amount, true, QString())
            : m_service.redeemCard(card, employeeCode, amount, true, QString());
    return reserved(answer);
}

ReserveResult Booking::reserved(const service::ServiceAnswer& answer) {
    using Outcome = ReserveResult::Outcome;
    if (!statusIsOk(answer)) {
        return {Outcome::Refused, {}, refusedBooking(m_state.action, messageText(answer)), answer};
    }
    const QString id = dataText(answer, QStringLiteral("id"));
    if (settings::trimSpaces(id).isEmpty()) {
        // Without its id the reserved booking can never be committed.
        return {Outcome::Refused, {}, refusedBooking(m_state.action, missingIdText()), answer};
    }
    m_state.transactionId = id;
    // A redemption is booked as a negative amount; only its minus sign is dropped, so an
    // unsigned amount keeps every digit.
    QString amount = dataText(answer, QStringLiteral("amount"));
    if (m_state.action == Action::Redemption && amount.startsWith(QLatin1Char('-'))) {
        amount.remove(0, 1);
    }
    return {Outcome::Reserved, amount, {}, answer};
}

CommitResult Booking::commit() {
    const QString id = m_state.transactionId;
    clear();
    return commitTransaction(id);
}

CommitResult Booking::commitTransaction(const QString& transactionId) {
    if (settings::trimSpaces(transactionId).isEmpty()) {
        return {false, {}, failedCommit(missingIdText())};
    }
    service::ServiceAnswer answer =
        m_service.commitTransaction(transactionId, QString(), QString());
    if (!statusIsOk(answer)) {
        return {false, {}, failedCommit(messageText(answer)), std::move(answer)};
    }
    const QString reference = dataText(answer, QStringLiteral("code"));
    return {true, reference, {}, std::move(answer)};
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

QString Booking::committedTitle() {
    return QStringLiteral("Erfolgreich");
}

QString Booking::committedText(const QString& reference) {
    return QStringLiteral("Die Buchung wurde erfolgreich durchgeführt.") + kBreak + kBreak +
           QStringLiteral("Buchungsreferenz: ") + reference;
}

}  // namespace booking
