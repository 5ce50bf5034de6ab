#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "booking/CardInfo.h"
#include "booking/VoucherPort.h"
#include "journal/Journal.h"
#include "money/Decimal.h"

namespace booking {

enum class Action { Sale, Redemption };

// A voucher card's number as the service writes it, without blanks.
class CardNumber {
public:
    static constexpr qsizetype kLength = 16;
    // A scanned code is a web address of this many characters, the card number at its end.
    static constexpr qsizetype kScannedAddressLength = 41;

    CardNumber() = default;
    explicit CardNumber(const QString& text);

    // Whether a typed number has the length of a card number.
    static bool isComplete(const QString& typed) { return typed.size() == kLength; }
    // Whether typed text is the beginning of a scanned address rather than a card number.
    static bool startsScannedAddress(const QString& typed) {
        return typed == QLatin1String("http");
    }
    // Whether typed text is a whole scanned address.
    static bool isScannedAddress(const QString& typed) {
        return typed.size() == kScannedAddressLength;
    }
    // The card number that a scanned address ends with.
    static QString numberOfScannedAddress(const QString& address) { return address.right(kLength); }

    const QString& text() const { return m_text; }
    // In groups of four, each followed by a blank ("1234 5678 9012 3456 ").
    QString grouped() const;
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const CardNumber&, const CardNumber&) = default;

private:
    QString m_text;
};

// The booking in progress. Each field is set by the step that produces it; the whole record is
// cleared when the booking ends, so nothing of it can be booked a second time.
struct BookingState {
    Action action = Action::Sale;
    CardNumber card;
    bool variableCard = false;  // a variable voucher: a sale books the amount chosen for it
    Decimal amount;             // the chosen amount (zero until one is chosen)
    bool amountChosen = false;
    QString transactionId;  // of the reserved booking
    QString bookedAmount;   // as the reservation's answer gave it, a redemption's sign dropped
};

// What a step tells the cashier when it does not go on: a German text and its box title.
struct Refusal {
    QString text;
    QString title;
};

struct CardCheckResult {
    enum class Outcome {
        Incomplete,   // fewer or more than 16 characters typed; nothing was sent
        Refused,      // the service refused the card, or it is invalid or blocked
        Unusable,     // the answer does not describe a card that can be booked
        NotBookable,  // an inactive card that is not sold here (a staff card)
        Sale,         // an inactive voucher: to be sold
        Redemption,   // an active card: to be redeemed from
    };
    Outcome outcome;
    std::optional<CardInfo> card;        // for NotBookable, Sale and Redemption
    Refusal refusal = {};                // for Incomplete, Refused and Unusable
    service::ServiceAnswer answer = {};  // empty when nothing was sent
};

struct ReserveResult {
    enum class Outcome {
        Reserved,
        Incomplete,  // no amount chosen, or an employee code of other than four characters;
                     // nothing was sent
        Refused,     // the service refused the booking, or gave no transaction id
    };
    Outcome outcome;
    QString bookedAmount = {};  // service text form, a redemption's minus sign dropped
    Refusal refusal = {};
    service::ServiceAnswer answer = {};
};

struct CommitResult {
    bool committed = false;
    // Committed as far as the service's receipt tells: its commit answer was lost or its
    // repeat refused, but the service serves the transaction's receipt. No answer and no
    // reference then.
    bool confirmedByReceipt = false;
    // No answer came from the service (a dropped connection, a cut-off or unreadable answer, a
    // passed deadline): the commit may have been stored. Sending the same commit again can
    // never book twice, as it names its reserved transaction.
    bool uncertain = false;
    QString reference = {};  // the booking reference of a committed booking
    Refusal refusal = {};
    service::ServiceAnswer answer = {};
};

// What the service tells, through the transaction's receipt, about a commit whose answer was lost.
enum class Settlement {
    Stored,    // it served the receipt: it stored the booking
    NotShown,  // it answered without the receipt: not stored, as far as it tells now
    NoAnswer,  // no answer came (unreachable, dropped, or past the bound)
};

// Whether a commit whose answer was lost is sent again; asked with what the cashier is told.
// None: never sent again.
using RepeatQuestion = std::function<bool(const Refusal& uncertain)>;

// What the till's settings say about the end of a booking.
struct BookingOptions {
    bool receiptPrinterChosen = false;  // a receipt printer is set (not "no printer")
    bool closeAfterBooking = false;     // the program ends after each committed booking
};

// What follows a commit at the till.
struct AfterCommit {
    // The box for a booking that was not committed; none when it is committed, or when the
    // question to repeat the commit told the cashier already.
    std::optional<Refusal> refusal;
    bool printReceipt = false;
    bool closeSession = false;  // the session closed and the program ended
};

// The booking from card number to committed transaction, without any window: check the card,
// choose the amount, reserve with the employee code, commit. Each step takes its input as
// arguments and returns what the cashier is to see; the main window's panels and vendaria-ctl
// book through it alike. Every step that reaches the service is recorded in the journal when
// one is given.
class Booking {
public:
    static constexpr qsizetype kEmployeeCodeLength = 4;
    // How long one question to the service about an uncertain booking may take.
    static constexpr std::chrono::seconds kSettleBound{10};

    // The port must outlive the booking.
    explicit Booking(VoucherPort& service, journal::BookingJournal* journal = nullptr)
        : m_service(service), m_journal(journal) {}

    const BookingState& state() const { return m_state; }

    // Asks the service about the card; a card that can be booked starts a new booking.
    CardCheckResult checkCard(const QString& typedNumber);
    // The amount to book. A sale of a fixed voucher books its face value whatever is given;
    // a redemption needs an amount other than zero.
    std::optional<Refusal> chooseAmount(const Decimal& amount);
    // Reserves the sale or redemption with the employee code.
    ReserveResult reserve(const EmployeeCode& employee);
    // Sends the reserved booking's commit once. The booking has ended afterwards, whatever the
    // answer.
    CommitResult commitOnce();
    // Completes the reserved booking: its commit is sent, and sent again as long as its answer
    // is lost and askToRepeat says so; one left without an answer, or whose repeat the service
    // refuses (as it does for a commit it stored), is settled by asking the service for its
    // receipt. A refused repeat is worded as such. The booking has ended afterwards.
    CommitResult completeBooking(const RepeatQuestion& askToRepeat);
    // Completes a transaction reserved earlier (by another run) as completeBooking() does; no
    // state is needed or kept.
    CommitResult completeTransaction(const QString& transactionId,
                                     const RepeatQuestion& askToRepeat);
    // Asks the service whether it stored the transaction whose commit got no answer, bounded
    // to kSettleBound, and records a commit line "committed" with "confirmation" "receipt"
    // (without a reference: the receipt's download gives none) when it did. It rests on an
    // assumption about the service: it serves a transaction's receipt only for a stored
    // booking (the simulator's rule, which `vendaria-ctl receipt` relies on as well), so a
    // receipt served (HTTP 200, a body that is a PDF) shows the booking stored. booked: the
    // booking's action, card and booked amount when known, for the journal line.
    Settlement settle(const QString& transactionId, const BookingState& booked = {});
    // Ends the booking without committing it.
    void clear() { m_state = BookingState{}; }
    // Records what became of the receipt of a committed transaction: printed on printer, or not.
    void recordReceipt(const QString& transactionId, bool printed, const QString& printer);

    // What the till does after a commit, as its settings say.
    static AfterCommit afterCommit(const CommitResult& result, const BookingOptions& options);
    // The action as the commit panel names it: "Verkaufen" or "Einlösen".
    static QString actionCaption(Action action);
    // The card's kind as the panel of the action names it.
    static QString cardKindText(const CardInfo& card, Action action);
    // The amount offered for a redemption (display text): a fixed voucher's whole balance,
    // otherwise none ("0,00"), so that the cashier types it.
    static QString offeredRedemption(const CardInfo& card);

    static Refusal incompleteCardNumber();
    static Refusal invalidCard();
    static Refusal unusableCard();
    static Refusal missingRedeemAmount();
    static Refusal nothingToBook();
    static Refusal incompleteEmployeeCode();
    static Refusal refusedBooking(Action action, const QString& reason);
    static QString missingIdText();
    static Refusal failedCommit(const QString& reason);
    static Refusal uncertainCommit(const QString& transactionId);
    static Refusal refusedRepeat(const QString& transactionId, const QString& reason);
    static QString repeatQuestion();
    static QString committedTitle();
    static QString committedText(const QString& reference);

private:
    CardCheckResult lookUpCard(const QString& number);
    ReserveResult reserved(const ReservationReply& reply);
    CommitResult completeCommit(const QString& transactionId, const BookingState& booked,
                                const RepeatQuestion& askToRepeat);
    CommitResult sendCommit(const QString& transactionId, const BookingState& booked,
                            RefusalBox box);
    void recordCheck(const QString& number, const CardCheckResult& result);
    void recordReserve(const ReserveResult& result);
    void recordCommit(const QString& transactionId, const BookingState& booked,
                      const CommitResult& result);
    static JsonObject commitLine(const QString& transactionId, const BookingState& booked,
                                 const QString& outcome);
    void record(JsonObject step);

    VoucherPort& m_service;
    journal::BookingJournal* m_journal;
    BookingState m_state;
};

}  // namespace booking
