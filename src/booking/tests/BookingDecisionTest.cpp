// The booking's decisions against a port that answers in the service's place: what the card
// check, the amount, the reservation and the commit decide from each answer, which texts the
// cashier reads, and what follows a commit at the till. No window, no service.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "booking/Booking.h"
#include "booking/tests/FakeVoucherPort.h"
#include "money/AmountText.h"

namespace bookingtest {
namespace {

using booking::Action;
using booking::Booking;
using booking::CardCheckResult;
using booking::CardInfo;
using booking::ReceiptReply;
using booking::RefusalBox;
using booking::ReserveResult;

// Runs the booking core against a port that hands out prepared replies, and compares the core's
// decision, the German texts and the calls the port noted with a table row. Each topic has a case
// struct, a fixture, a parameterized test and a table of rows. Replies must be queued in the port
// before the call that uses them, and a booking goes through check, amount, reservation and commit
// in that order. An empty optional reply in a row means that this request must not go out. The
// last two topics, what follows a commit and scanned addresses, look at static decisions of the
// booking and the card number.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Sixteen characters, the length a complete number has. It equals the code that cardOf gives once
// its blanks are dropped, so the typed and the stored number can be compared with the same
// constant.
constexpr const char* kCard = "1234567890123456";

// The case tables below name their cases; the tests are printed and named by it.
template <typename Case>
requires requires(const Case& c) {
    // Only case types with a name member match. ScanCase has none, so its rows fall back to
    // GoogleTest's own printing.
    c.name;
}
// GoogleTest finds this through the namespace of the case type, so it has to stay in the same
// namespace as the case structs.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Generic because each table has its own parameter type. GoogleTest builds the test's name from
// the result, so a row's name must be unique in its table and free of blanks and punctuation.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };
// Shared by the refusals of an incomplete card number, a missing amount and an incomplete employee
// code.
constexpr const char* kIncompleteTitle = "Eingabe unvollständig";

enum class Kind { Fixed, Variable, Staff, Untyped };

// Builds a card as the service would describe it, with amounts in the service's notation, a point
// before the decimals. Face value and balance differ by default, 10.00 against 12.50, so a
// decision that reads the wrong one gives a visibly wrong amount.
CardInfo cardOf(const char* state, Kind kind, const char* faceValue = "10.00",
                const char* balance = "12.50") {
    CardInfo card;
    card.state = q(state);
    // Blanks in the number on purpose of the check: the booking must keep it as the sixteen digits
    // of kCard.
    card.code = q("1234 5678 9012 3456");
    card.amountBase = q(faceValue);
    card.amount = q(balance);
    // The flags overlap: a variable and a staff card have typeFix set as well, and a fixed voucher
    // is the one with typeFix and neither of the others. Untyped leaves all three false.
    card.typeFix = kind != Kind::Untyped;
    card.isVariable = kind == Kind::Variable;
    card.isStaff = kind == Kind::Staff;
    return card;
}

// With no card given, the reply is still an accepted one. That is the case of an answer that says
// ok but holds no readable card, which the check must tell apart from a refusal.
booking::CardReply acceptedCard(std::optional<CardInfo> card) {
    booking::CardReply reply{{answerOf("ok")}};
    reply.card = std::move(card);
    return reply;
}

// Both texts go into the reply untouched, so a row can pass a blank id or a negative amount just
// as the service might send it.
booking::ReservationReply reservation(const char* id, const char* bookedAmount) {
    booking::ReservationReply reply{{answerOf("ok")}};
    reply.transactionId = q(id);
    reply.bookedAmount = q(bookedAmount);
    return reply;
}

// A text of the table with the transaction id in place of each "%1".
QString withId(const char* text, const QString& id) {
    // Replaces each occurrence, which kRefusedRepeat needs as it names the id twice. A text
    // without the marker, such as the empty one of a successful row, comes back unchanged.
    return q(text).replace(QStringLiteral("%1"), id);
}

// Takes the cashier's notation with a comma, such as "25,50", unlike the amounts inside the
// replies.
Decimal amount(const char* displayText) {
    return money::displayTextToAmount(q(displayText));
}

// Equal means that neither amount is ordered before the other, so the check does not depend on how
// the amounts are written out.
bool sameAmount(const Decimal& a, const Decimal& b) {
    return (a <=> b) == 0;
}

// GoogleTest builds a new fixture for each test, so queued replies, noted calls and the state of
// the booking never carry over from one row to the next.
class BookingDecision : public ::testing::Test {
protected:
    // A card checked as the given reply describes it.
    CardCheckResult check(booking::CardReply reply, const char* typed = kCard) {
        // The reply has to be in the queue before checkCard runs, because the core asks the port
        // within that call.
        port.cards.push_back(std::move(reply));
        return core.checkCard(q(typed));
    }
    // A card checked and its amount chosen, ready to be reserved.
    void prepare(const CardInfo& card, const char* amountText) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // and reports follow-up failures. The helper must return void for ASSERT to compile.
        ASSERT_NE(check(acceptedCard(card)).card, std::nullopt);
        ASSERT_EQ(core.chooseAmount(amount(amountText)), std::nullopt);
    }

    // Declared before the core, which is built with it: members are built in the order of their
    // declaration.
    FakeVoucherPort port;
    Booking core{port};
};

// ---- card check ----

struct CheckCase {
    const char* name;
    // Goes to checkCard and, where a request is expected, must reach the port exactly like this.
    const char* typed;
    std::optional<booking::CardReply> reply;  // none: nothing may be sent
    CardCheckResult::Outcome outcome;
    const char* title;  // of the refusal; "" for none
    const char* text;
};

// Adds the parameter through WithParamInterface, since the base is a GoogleTest fixture already;
// TestWithParam would bring in a second one.
class CardCheckDecision : public BookingDecision,
                          public ::testing::WithParamInterface<CheckCase> {};

// Checks three things for each row: the outcome with its texts, the numbers the port was asked
// for, and whether a booking was started.
TEST_P(CardCheckDecision, DecidesFromTheAnswer) {
    const CheckCase& c = GetParam();
    if (c.reply) {
        port.cards.push_back(*c.reply);
    }
    const CardCheckResult result = core.checkCard(q(c.typed));
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.refusal.title, q(c.title));
    EXPECT_EQ(result.refusal.text, q(c.text));
    // Compares the whole list, so a second lookup of the same card would fail as well as a missing
    // one.
    EXPECT_EQ(port.lookedUp, c.reply ? QStringList{q(c.typed)} : QStringList{});
    // Only these two outcomes leave a card in the state. The other rows expect an empty number, so
    // a refused card cannot be reserved afterwards.
    const bool bookable = c.outcome == CardCheckResult::Outcome::Sale ||
                          c.outcome == CardCheckResult::Outcome::Redemption;
    // Only a bookable card starts a booking, under the number the service gave, blanks dropped.
    EXPECT_EQ(core.state().card.text(), bookable ? q(kCard) : QString());
    // Without a booking the state's action means nothing, so it is compared for sale and
    // redemption only.
    if (bookable) {
        EXPECT_EQ(core.state().action,
                  c.outcome == CardCheckResult::Outcome::Sale ? Action::Sale : Action::Redemption);
    }
}

// One text for three causes: a refusal by the service, a lost answer and a card in the state
// "invalid". The service's own message, "x" in the refused row, must not show up in it.
const char* const kInvalid =
    "Die eingegeben Kartennummer ist ungültig oder die Karte wurde gesperrt.";

// 15 and 17 characters enclose the one valid length, 16. An inactive voucher is sold and an active
// card redeemed; a staff card follows only the second rule, so an inactive one is not bookable.
// The two rows that are not bookable carry no title and no text.
INSTANTIATE_TEST_SUITE_P(
    Answers, CardCheckDecision,
    ::testing::Values(
        CheckCase{"FifteenCharacters", "123456789012345", std::nullopt,
                  CardCheckResult::Outcome::Incomplete, kIncompleteTitle,
                  "Die Gutscheinnummer wurde nicht vollständig eingegeben."},
        CheckCase{"SeventeenCharacters", "12345678901234567", std::nullopt,
                  CardCheckResult::Outcome::Incomplete, kIncompleteTitle,
                  "Die Gutscheinnummer wurde nicht vollständig eingegeben."},
        CheckCase{"RefusedByTheService", kCard, booking::CardReply{{answerOf("ERROR", "x")}},
                  CardCheckResult::Outcome::Refused, "Kartennummer ungültig", kInvalid},
        CheckCase{"NoAnswer", kCard, booking::CardReply{{lostAnswer()}},
                  CardCheckResult::Outcome::Refused, "Kartennummer ungültig", kInvalid},
        CheckCase{"InvalidCard", kCard, acceptedCard(cardOf("invalid", Kind::Fixed)),
                  CardCheckResult::Outcome::Refused, "Kartennummer ungültig", kInvalid},
        CheckCase{"UnreadableCard", kCard, acceptedCard(std::nullopt),
                  CardCheckResult::Outcome::Unusable, "Kartenprüfung fehlgeschlagen",
                  "Die Antwort des Gutscheinsystems zu dieser Karte ist unvollständig oder "
                  "unbekannt. Die Karte kann jetzt nicht gebucht werden.\r\n\r\n"
                  "Bitte versuchen Sie es erneut."},
        CheckCase{"InactiveStaffCard", kCard, acceptedCard(cardOf("inactive", Kind::Staff)),
                  CardCheckResult::Outcome::NotBookable, "", ""},
        CheckCase{"InactiveUntypedCard", kCard, acceptedCard(cardOf("inactive", Kind::Untyped)),
                  CardCheckResult::Outcome::NotBookable, "", ""},
        CheckCase{"InactiveFixedVoucher", kCard, acceptedCard(cardOf("inactive", Kind::Fixed)),
                  CardCheckResult::Outcome::Sale, "", ""},
        CheckCase{"InactiveVariableVoucher", kCard,
                  acceptedCard(cardOf("inactive", Kind::Variable)), CardCheckResult::Outcome::Sale,
                  "", ""},
        CheckCase{"ActiveStaffCard", kCard, acceptedCard(cardOf("active", Kind::Staff)),
                  CardCheckResult::Outcome::Redemption, "", ""}),
    caseName);

// ---- the card on the amount panels ----

struct OfferCase {
    const char* name;
    CardInfo card;
    Action action;
    const char* caption;  // of the action on the commit panel
    const char* kindText;
    // Compared for a redemption only; the sale rows leave it empty.
    const char* offered;  // redemption only
};

// Needs no port and no booking, because the three functions under test are static and work from
// the card and the action alone.
class OfferDecision : public ::testing::TestWithParam<OfferCase> {};

// The kind text depends on the action too: the same variable kind reads "Variabler Gutschein" in a
// sale and "variable Gutscheinkarte" in a redemption.
TEST_P(OfferDecision, NamesTheCardAndOffersAnAmount) {
    const OfferCase& c = GetParam();
    EXPECT_EQ(Booking::cardKindText(c.card, c.action), q(c.kindText));
    EXPECT_EQ(Booking::actionCaption(c.action), q(c.caption));
    if (c.action == Action::Redemption) {
        EXPECT_EQ(Booking::offeredRedemption(c.card), q(c.offered));
    }
}

// With a face value of 10.00 and a balance of 12.50 the fixed voucher offers "12,50", the balance.
// The variable card with 40.00 and the staff card with 7.00 offer "0,00", so the cashier has to
// enter an amount.
INSTANTIATE_TEST_SUITE_P(
    Cards, OfferDecision,
    ::testing::Values(OfferCase{"SaleFixed", cardOf("inactive", Kind::Fixed), Action::Sale,
                                "Verkaufen", "Fester Gutschein", ""},
                      OfferCase{"SaleVariable", cardOf("inactive", Kind::Variable), Action::Sale,
                                "Verkaufen", "Variabler Gutschein", ""},
                      // A fixed voucher is redeemed whole by default: its balance is offered.
                      OfferCase{"RedeemFixed", cardOf("active", Kind::Fixed, "10.00", "12.50"),
                                Action::Redemption, "Einlösen", "Fester Gutschein", "12,50"},
                      OfferCase{"RedeemVariable", cardOf("active", Kind::Variable, "", "40.00"),
                                Action::Redemption, "Einlösen", "variable Gutscheinkarte", "0,00"},
                      OfferCase{"RedeemStaff", cardOf("active", Kind::Staff, "", "7.00"),
                                Action::Redemption, "Einlösen", "Personalkarte", "0,00"}),
    caseName);

// ---- amount and reservation ----

struct AmountCase {
    const char* name;
    CardInfo card;
    const char* typed;
    const char* refusal;  // "" when the amount is taken
    const char* sent;     // the amount reserved, display text
};

class AmountDecision : public BookingDecision, public ::testing::WithParamInterface<AmountCase> {};

// The reservation is tried even after a refused amount, to show that the refusal really blocks it:
// the outcome is Incomplete and nothing reaches the port.
TEST_P(AmountDecision, IsTakenOrRefusedAndReservedAsChosen) {
    const AmountCase& c = GetParam();
    // The result is left unchecked because the last row uses a card that starts no booking.
    check(acceptedCard(c.card));
    const std::optional<booking::Refusal> refusal = core.chooseAmount(amount(c.typed));
    // Queued for the refused rows too, so a reservation sent by mistake would find a reply and be
    // seen in port.reserved.
    port.reservations.push_back(reservation("41", "1"));
    const ReserveResult reserved = core.reserve({q("1234")});
    // An empty refusal text in the row marks an amount that is taken. The refused rows return
    // early, since there is no reservation to look at.
    if (*c.refusal != '\0') {
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, q(c.refusal));
        EXPECT_EQ(refusal->title, q(kIncompleteTitle));
        EXPECT_EQ(reserved.outcome, ReserveResult::Outcome::Incomplete);
        EXPECT_TRUE(port.reserved.isEmpty());
        return;
    }
    EXPECT_EQ(refusal, std::nullopt);
    // An ASSERT, because the lines below read the first reservation and must not run on an empty
    // list.
    ASSERT_EQ(port.reserved.size(), 1);
    EXPECT_TRUE(sameAmount(port.reserved.front().amount, amount(c.sent)))
        << port.reserved.front().amount.toString().toStdString();
    EXPECT_EQ(port.reserved.front().card, q(kCard));
    EXPECT_EQ(port.reserved.front().employee, q("1234"));
}

// In the first row 25,00 is typed and 0 is reserved; the variable voucher sends its 25,50 as
// typed. The last row checks an inactive staff card, which starts no booking, so the amount is
// refused with the request to check a card first.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountDecision,
    ::testing::Values(
        // A fixed voucher is sold at its face value, which the service books: nothing typed
        // counts.
        AmountCase{"FixedSaleIgnoresTheTypedAmount", cardOf("inactive", Kind::Fixed), "25,00", "",
                   "0"},
        AmountCase{"VariableSaleBooksTheTypedAmount", cardOf("inactive", Kind::Variable), "25,50",
                   "", "25,50"},
        AmountCase{"RedemptionBooksTheTypedAmount", cardOf("active", Kind::Fixed), "3,50", "",
                   "3,50"},
        AmountCase{"RedemptionOfNothingIsRefused", cardOf("active", Kind::Fixed), "0,00",
                   "Bitte geben Sie den Einlöse-Betrag ein.", ""},
        AmountCase{"NoCardCheckedIsRefused", cardOf("inactive", Kind::Staff), "5,00",
                   "Bitte prüfen Sie zuerst die Karte und wählen Sie den Betrag.", ""}),
    caseName);

struct ReserveCase {
    const char* name;
    Action action;
    const char* employee;
    std::optional<booking::ReservationReply> reply;  // none: nothing may be sent
    ReserveResult::Outcome outcome;
    const char* title;
    const char* text;
    // As the cashier sees it: the service's text without a sign, empty when nothing was reserved.
    const char* bookedAmount;
};

class ReserveDecision : public BookingDecision,
                        public ::testing::WithParamInterface<ReserveCase> {};

// Follows one reservation from a prepared card to the result, the request at the port and the id
// left in the state.
TEST_P(ReserveDecision, DecidesFromTheAnswer) {
    const ReserveCase& c = GetParam();
    // The sale uses a variable voucher because a fixed one would ignore the 3,00; the redemption
    // uses an active card.
    prepare(c.action == Action::Sale ? cardOf("inactive", Kind::Variable)
                                     : cardOf("active", Kind::Fixed),
            "3,00");
    if (c.reply) {
        port.reservations.push_back(*c.reply);
    }
    const ReserveResult result = core.reserve({q(c.employee)});
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.refusal.title, q(c.title));
    EXPECT_EQ(result.refusal.text, q(c.text));
    EXPECT_EQ(result.bookedAmount, q(c.bookedAmount));
    EXPECT_EQ(port.reserved.size(), c.reply ? 1 : 0);
    if (!port.reserved.isEmpty()) {
        EXPECT_EQ(port.reserved.front().action, c.action);
    }
    // The id is kept only for a successful reservation. A reply of "ok" with a blank id is
    // refused, and the blank must not stay behind as an id to commit.
    const bool reserved = c.outcome == ReserveResult::Outcome::Reserved;
    EXPECT_EQ(core.state().transactionId, reserved ? c.reply->transactionId : QString());
}

// Codes of 3 and 5 characters enclose the valid length, 4. A refusal is put together from a
// sentence for the action, an empty line and a reason: the service's message, the text for a lost
// connection, or the core's own text when the id is blank. A booked "-3.00" is reported as "3.00".
INSTANTIATE_TEST_SUITE_P(
    Answers, ReserveDecision,
    ::testing::Values(
        ReserveCase{"ThreeCharacterCode", Action::Sale, "123", std::nullopt,
                    ReserveResult::Outcome::Incomplete, kIncompleteTitle,
                    "Ihr Mitarbeiterkennwort ist unvollständig", ""},
        ReserveCase{"FiveCharacterCode", Action::Redemption, "12345", std::nullopt,
                    ReserveResult::Outcome::Incomplete, kIncompleteTitle,
                    "Ihr Mitarbeiterkennwort ist unvollständig", ""},
        ReserveCase{"SaleRefused", Action::Sale, "9999",
                    booking::ReservationReply{{answerOf("ERROR", "Kennwort falsch")}},
                    ReserveResult::Outcome::Refused, "Nicht erfolgreich",
                    "Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden."
                    "\r\n\r\nKennwort falsch",
                    ""},
        ReserveCase{"RedemptionRefused", Action::Redemption, "9999",
                    booking::ReservationReply{{answerOf("ERROR", "Guthaben zu gering")}},
                    ReserveResult::Outcome::Refused, "Nicht erfolgreich",
                    "Die Einlösung der Karte konnte NICHT erfolgreich abgeschlossen werden."
                    "\r\n\r\nGuthaben zu gering",
                    ""},
        ReserveCase{"RedemptionWithoutAnswer", Action::Redemption, "1234",
                    booking::ReservationReply{{lostAnswer()}}, ReserveResult::Outcome::Refused,
                    "Nicht erfolgreich",
                    "Die Einlösung der Karte konnte NICHT erfolgreich abgeschlossen werden."
                    "\r\n\r\nKeine Verbindung zum Vendaria Dienst",
                    ""},
        ReserveCase{"SaleWithoutId", Action::Sale, "1234", reservation(" ", "3.00"),
                    ReserveResult::Outcome::Refused, "Nicht erfolgreich",
                    "Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden."
                    "\r\n\r\nDas Gutscheinsystem hat keine Buchungsnummer geliefert; die "
                    "Buchung kann nicht abgeschlossen werden.",
                    ""},
        ReserveCase{"SaleReserved", Action::Sale, "1234", reservation("71", "3.00"),
                    ReserveResult::Outcome::Reserved, "", "", "3.00"},
        // A redemption is booked negative; the cashier sees it without its sign.
        ReserveCase{"RedemptionReserved", Action::Redemption, "1234", reservation("72", "-3.00"),
                    ReserveResult::Outcome::Reserved, "", "", "3.00"}),
    caseName);

// ---- commit ----

enum class Answer { Committed, Refused, Lost };

struct CommitCase {
    const char* name;
    std::vector<Answer> answers;          // of the commits, in order
    // One entry for each question, so as many as there are lost answers in the row.
    std::vector<bool> repeat;             // the cashier's answers to "Jetzt erneut abschließen?"
    std::optional<ReceiptReply> receipt;  // none: the receipt must not be asked for
    bool committed;
    // The receipt proved the commit, not its answer. Such a result has no reference.
    bool confirmedByReceipt;
    bool uncertain;
    const char* title;
    const char* text;  // "%1": the transaction id
};

// Only a committed answer carries a reference, which lets the tests see whether the result took it
// from the right answer.
booking::CommitReply commitReply(Answer answer) {
    switch (answer) {
        case Answer::Committed: {
            booking::CommitReply reply{{answerOf("ok")}};
            reply.reference = q("REF-9");
            return reply;
        }
        case Answer::Refused:
            return {{answerOf("ERROR", "Die Transaktion ist bereits abgeschlossen.")}};
        case Answer::Lost:
            // Leaves the switch for the return at the end, which gives the reply without an
            // answer.
            break;
    }
    return {{lostAnswer()}};
}

// Serves twice: as the question whether to commit again, and as the final refusal when the doubt
// remains.
const char* const kUncertain =
    "Die Antwort des Vendaria Dienstes auf den Abschluss der Buchung ist nicht angekommen. Die "
    "Buchung ist möglicherweise gespeichert.\r\n\r\nTransaktion: %1";

class CommitDecision : public BookingDecision, public ::testing::WithParamInterface<CommitCase> {
protected:
    // Queues the row's replies before the test body runs, the commits in the order in which they
    // will be sent.
    void SetUp() override {
        const CommitCase& c = GetParam();
        for (Answer answer : c.answers) {
            port.commits.push_back(commitReply(answer));
        }
        if (c.receipt) {
            port.receipts.push_back(*c.receipt);
        }
    }
    // What the cashier answers to each question to send the commit again, each question kept.
    booking::RepeatQuestion cashier() {
        // Notes the question first and then answers from the entry with the same position. For
        // {true, false} the first question gives true and the second false. A question beyond the
        // list is answered with no, so a surplus one ends the repeats and fails the count below
        // instead of reading past the end.
        return [this](const booking::Refusal& uncertain) {
            questions.push_back(uncertain);
            const std::vector<bool>& answers = GetParam().repeat;
            return questions.size() <= answers.size() && answers[questions.size() - 1];
        };
    }
    // Shared by both ways into a commit, which must give the same result for the same answers. It
    // relies on the questions that cashier() has collected, so the commit has to run with that
    // function.
    void expectDecided(const booking::CommitResult& result, const QString& id) {
        const CommitCase& c = GetParam();
        EXPECT_EQ(result.committed, c.committed);
        EXPECT_EQ(result.confirmedByReceipt, c.confirmedByReceipt);
        EXPECT_EQ(result.uncertain, c.uncertain);
        EXPECT_EQ(result.refusal.title, q(c.title));
        EXPECT_EQ(result.refusal.text, withId(c.text, id));
        // The reference comes from the last commit's answer; a confirmation by receipt leaves it
        // empty.
        EXPECT_EQ(result.reference, c.answers.back() == Answer::Committed ? q("REF-9") : QString());
        // Every commit goes out once per answer; only the first shows the client's box.
        ASSERT_EQ(port.committed.size(), qsizetype(c.answers.size()));
        for (qsizetype i = 0; i < port.committed.size(); ++i) {
            EXPECT_EQ(port.committed[i].transactionId, id);
            EXPECT_EQ(port.committed[i].box, i == 0 ? RefusalBox::Shown : RefusalBox::Suppressed);
        }
        // The receipt is asked for at most once. That happens when an answer was lost and no later
        // commit succeeded; a plain refusal without a lost answer does not need it.
        EXPECT_EQ(port.receiptsAsked, c.receipt ? QStringList{id} : QStringList{});
        // Asked once per lost answer, until the cashier says no.
        EXPECT_EQ(questions.size(), c.repeat.size());
        for (const booking::Refusal& question : questions) {
            EXPECT_EQ(question.title, q("Buchung ungewiss"));
            EXPECT_EQ(question.text, withId(kUncertain, id));
        }
    }

    std::vector<booking::Refusal> questions;
};

// Goes the whole way from the card to the commit, and the booking must be over afterwards even if
// the commit was refused or stayed uncertain.
TEST_P(CommitDecision, CompletesTheReservedBooking) {
    prepare(cardOf("inactive", Kind::Fixed), "0,00");
    port.reservations.push_back(reservation("501", "10.00"));
    ASSERT_EQ(core.reserve({q("1234")}).outcome, ReserveResult::Outcome::Reserved);
    const booking::CommitResult result = core.completeBooking(cashier());
    expectDecided(result, q("501"));
    EXPECT_TRUE(core.state().card.isEmpty()) << "the booking has ended";
}

// A transaction reserved by another run (the command line) is completed by the same rules.
TEST_P(CommitDecision, CompletesATransactionByItsId) {
    // Nothing is checked or reserved here: the id alone is enough, and the core's own state holds
    // no booking.
    expectDecided(core.completeTransaction(q("502"), cashier()), q("502"));
}

// The id stands in it twice, in the command for the receipt and in the last line.
const char* const kRefusedRepeat =
    "Der Vendaria Dienst hat den erneuten Abschluss abgelehnt:\r\n\r\nDie Transaktion ist "
    "bereits abgeschlossen.\r\n\r\nWurde der erste Abschluss gespeichert, gilt die Buchung. Ob "
    "sie gespeichert ist, zeigt der Beleg: vendaria-ctl receipt %1 --output beleg.pdf\r\n\r\n"
    "Transaktion: %1";

// The last answer and the receipt decide together. Lost and then committed needs no receipt. Lost
// and then left, or lost and then refused, is settled by a served receipt; without one the first
// stays uncertain. The refused repeat has uncertain set to false although its title is "Buchung
// ungewiss", and its text tells how to look up the receipt.
INSTANTIATE_TEST_SUITE_P(
    Answers, CommitDecision,
    ::testing::Values(
        CommitCase{"Committed", {Answer::Committed}, {}, std::nullopt, true, false, false, "", ""},
        CommitCase{"Refused",
                   {Answer::Refused},
                   {},
                   std::nullopt,
                   false,
                   false,
                   false,
                   "Fehlgeschlagen",
                   "Die Buchung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n"
                   "Die Transaktion ist bereits abgeschlossen."},
        CommitCase{"LostLeftAndNotStored",
                   {Answer::Lost},
                   {false},
                   ReceiptReply::NotServed,
                   false,
                   false,
                   true,
                   "Buchung ungewiss",
                   kUncertain},
        CommitCase{"LostLeftAndUnanswered",
                   {Answer::Lost},
                   {false},
                   ReceiptReply::NoAnswer,
                   false,
                   false,
                   true,
                   "Buchung ungewiss",
                   kUncertain},
        CommitCase{"LostLeftButStored",
                   {Answer::Lost},
                   {false},
                   ReceiptReply::Served,
                   true,
                   true,
                   false,
                   "",
                   ""},
        CommitCase{"LostThenRepeatedAndCommitted",
                   {Answer::Lost, Answer::Committed},
                   {true},
                   std::nullopt,
                   true,
                   false,
                   false,
                   "",
                   ""},
        CommitCase{"LostTwiceThenLeft",
                   {Answer::Lost, Answer::Lost},
                   {true, false},
                   ReceiptReply::NotServed,
                   false,
                   false,
                   true,
                   "Buchung ungewiss",
                   kUncertain},
        // The service refuses the repeat of a commit it stored: its receipt tells.
        CommitCase{"RepeatRefusedAndStored",
                   {Answer::Lost, Answer::Refused},
                   {true},
                   ReceiptReply::Served,
                   true,
                   true,
                   false,
                   "",
                   ""},
        CommitCase{"RepeatRefusedAndNotShown",
                   {Answer::Lost, Answer::Refused},
                   {true},
                   ReceiptReply::NotServed,
                   false,
                   false,
                   false,
                   "Buchung ungewiss",
                   kRefusedRepeat}),
    caseName);

// ---- after the commit ----

struct AfterCase {
    const char* name;
    Answer answer;
    // The first flag asks for the receipt to be printed, the second for the session to be closed
    // after the booking.
    booking::BookingOptions options;
    const char* refusalTitle;  // "" for no box
    bool printReceipt;
    bool closeSession;
};

class AfterCommitDecision : public BookingDecision,
                            public ::testing::WithParamInterface<AfterCase> {};

// Gets a real result from the core for the row's answer and hands it to afterCommit together with
// the settings.
TEST_P(AfterCommitDecision, FollowsTheSettings) {
    const AfterCase& c = GetParam();
    port.commits.push_back(commitReply(c.answer));
    // Used by the row with the lost answer only, where it keeps the commit uncertain; elsewhere it
    // stays in the queue.
    port.receipts.push_back(ReceiptReply::NotServed);
    // The empty function leaves nobody to ask, so a lost commit is not sent again.
    const booking::CommitResult result = core.completeTransaction(q("601"), {});
    const booking::AfterCommit after = Booking::afterCommit(result, c.options);
    EXPECT_EQ(after.refusal.has_value(), *c.refusalTitle != '\0');
    if (after.refusal) {
        EXPECT_EQ(after.refusal->title, q(c.refusalTitle));
    }
    EXPECT_EQ(after.printReceipt, c.printReceipt);
    EXPECT_EQ(after.closeSession, c.closeSession);
}

// The settings count only for a committed booking: with both flags set, the refused and the
// uncertain row still neither print nor close.
INSTANTIATE_TEST_SUITE_P(
    Settings, AfterCommitDecision,
    ::testing::Values(
        AfterCase{"PrinterChosen", Answer::Committed, {true, false}, "", true, false},
        AfterCase{"NoPrinterNoReceipt", Answer::Committed, {false, false}, "", false, false},
        AfterCase{"CloseAfterBooking", Answer::Committed, {true, true}, "", true, true},
        AfterCase{"RefusedShowsItsBoxOnly",
                  Answer::Refused,
                  {true, true},
                  "Fehlgeschlagen",
                  false,
                  false},
        // The question whether to repeat the commit told the cashier already.
        AfterCase{"UncertainShowsNoMoreBox", Answer::Lost, {true, true}, "", false, false}),
    caseName);

// ---- a scanned address ----

struct ScanCase {
    const char* typed;
    bool starts;
    bool whole;
    const char* number;  // of a whole address
};

class ScannedAddress : public ::testing::TestWithParam<ScanCase> {};

// The two questions are separate: "http" counts as a beginning but is not whole, and the complete
// address is whole but no longer a beginning. The number is read only from a whole address, as the
// others do not end in a complete one.
TEST_P(ScannedAddress, GivesTheCardNumberAtItsEnd) {
    const ScanCase& c = GetParam();
    const QString typed = q(c.typed);
    EXPECT_EQ(booking::CardNumber::startsScannedAddress(typed), c.starts);
    EXPECT_EQ(booking::CardNumber::isScannedAddress(typed), c.whole);
    if (c.whole) {
        EXPECT_EQ(booking::CardNumber::numberOfScannedAddress(typed), q(c.number));
    }
}

// The part before the number has 25 characters, so 15 digits give 40 and are too short, 16 give
// 41, and the extra "x" makes 42 and is refused although sixteen digits stand at its end. The rows
// have no names, so GoogleTest numbers them.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ScannedAddress,
    ::testing::Values(ScanCase{"http", true, false, ""}, ScanCase{"1234", false, false, ""},
                      ScanCase{"https", false, false, ""},
                      // Whole at 41 characters, with the card number as its last 16.
                      ScanCase{"https://vendaria.example/123456789012345", false, false, ""},
                      ScanCase{"https://vendaria.example/1234567890123456", false, true,
                               "1234567890123456"},
                      ScanCase{"https://vendaria.example/x1234567890123456", false, false, ""}));

}  // namespace
}  // namespace bookingtest
