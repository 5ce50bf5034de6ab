// The booking core against the in-process simulator with the real hashing tool: what each step
// decides, what it sends and what it leaves in the booking's state.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "money/AmountText.h"
#include "support/ServiceRig.h"
#include "support/SimulatorFixture.h"
#include "transport/JsonWriter.h"

namespace {

using booking::Action;
using booking::Booking;
using booking::CardCheckResult;
using booking::ReserveResult;
using Outcome = CardCheckResult::Outcome;
using Demo = sim::DemoData;

// Runs the booking core through the real service port against a simulator and compares three
// views: the result of each step, the state the booking keeps, and the requests the simulator
// received. Steps go in the order check, amount, reservation, commit, and the transaction id has
// to be read from the state before the commit, which clears it. Faults injected for a single
// resource and method make an answer fail at a chosen point. The later fixtures add a second
// booking that also writes its steps to a recording journal, which is then compared with what the
// simulator stored.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// Reads the display notation with a comma; an empty text counts as zero in the tables below.
Decimal amount(const char* text) {
    return money::displayTextToAmount(q(text));
}

class BookingCoreTest : public testsupport::SimulatorFixture {
protected:
    // The base comes first, because the address, the certificate file and the tokens used to enrol
    // the profile come from the simulator's fixture. Without the enrolment the core could not
    // reach the simulator.
    void SetUp() override {
        SimulatorFixture::SetUp();
        rig.profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    // Counts over everything received since the test began, whatever the method, so a zero means
    // that no such request was sent at all.
    std::size_t requestsTo(const std::string& prefix) const {
        std::size_t count = 0;
        for (const auto& entry : journal()) {
            // A search from position 0 finds the prefix only at the very start, and the comparison
            // adds 1 or 0.
            count += entry.resource.rfind(prefix, 0) == 0;
        }
        return count;
    }

    // A card checked and its amount chosen, ready to be reserved.
    void prepare(const char* card, const char* amountText) {
        // A failed ASSERT ends only this helper; the calling test runs on.
        ASSERT_NE(booking.checkCard(q(card)).card, std::nullopt);
        ASSERT_EQ(booking.chooseAmount(amount(amountText)), std::nullopt);
    }
    // The parameter of the latest booking request for the card, empty when it was not sent.
    std::string sentParam(const char* card, const char* action, const char* name) const {
        const auto sent = journalFor(std::string("cards/") + card + "/" + action);
        // A request that was never sent and one without the parameter both give an empty text. A
        // test that expects "" must therefore show in another way that the request went out.
        if (sent.empty() || !sent.back().param(name)) {
            return {};
        }
        return *sent.back().param(name);
    }

    // Whether the service stored the transaction.
    bool stored(const QString& id) const {
        // Asks the simulator itself, not the terminal, so a test can set what really happened
        // against what the core believes.
        for (const sim::Transaction& t : simulator().transactions()) {
            if (t.id == id.toLongLong()) {
                return t.state == sim::TransactionState::Stored;
            }
        }
        // An id the simulator does not know counts as not stored.
        return false;
    }

    // The order of these three matters: the port is built on the rig's API and the booking on the
    // port.
    testsupport::ServiceRig rig;
    booking::ServicePort port{rig.api};
    // Has the same name as the namespace. Before "::" C++ looks only for namespaces and types, so
    // booking::CommitResult still works inside the tests.
    Booking booking{port};
};

struct CheckCase {
    const char* card;
    Outcome outcome;
    Action action;  // of the booking it starts (Sale and Redemption only)
    bool variable;
};

// Prints the card's number, so a failed row can be recognised in the output.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.card;
}

class CardCheckOutcome : public BookingCoreTest, public ::testing::WithParamInterface<CheckCase> {};

// Compares the outcome and then the state: a card that can be sold or redeemed is kept with its
// action and kind, any other leaves no number behind.
TEST_P(CardCheckOutcome, FollowsTheCardsStateAndKind) {
    const CheckCase& c = GetParam();
    const CardCheckResult result = booking.checkCard(q(c.card));
    EXPECT_EQ(result.outcome, c.outcome);
    const bool starts = c.outcome == Outcome::Sale || c.outcome == Outcome::Redemption;
    EXPECT_EQ(booking.state().card.text(), starts ? q(c.card) : QString());
    if (starts) {
        EXPECT_EQ(booking.state().action, c.action);
        EXPECT_EQ(booking.state().variableCard, c.variable);
        EXPECT_TRUE(result.refusal.text.isEmpty());
    } else if (c.outcome != Outcome::NotBookable) {
        // A refused card needs a text for the cashier. A card that is merely not bookable is left
        // out, as the core gives no refusal for it.
        EXPECT_FALSE(result.refusal.text.isEmpty());
    }
    // The check never chooses an amount, not even for a fixed voucher, so chooseAmount has to
    // follow in each case.
    EXPECT_FALSE(booking.state().amountChosen);
}

// In the last three rows the action and the flag are fillers, because no booking starts and they
// are not compared. The staff card shows both sides: redeemed when active, not bookable when
// inactive.
INSTANTIATE_TEST_SUITE_P(
    DemoCards, CardCheckOutcome,
    ::testing::Values(CheckCase{Demo::fixedInactive, Outcome::Sale, Action::Sale, false},
                      CheckCase{Demo::variableInactive, Outcome::Sale, Action::Sale, true},
                      CheckCase{Demo::testInactive, Outcome::Sale, Action::Sale, false},
                      CheckCase{Demo::fixedActive, Outcome::Redemption, Action::Redemption, false},
                      CheckCase{Demo::variableActive, Outcome::Redemption, Action::Redemption,
                                true},
                      CheckCase{Demo::staffActive, Outcome::Redemption, Action::Redemption, false},
                      CheckCase{Demo::staffInactive, Outcome::NotBookable, Action::Sale, false},
                      CheckCase{Demo::invalid, Outcome::Refused, Action::Sale, false},
                      CheckCase{Demo::blocked, Outcome::Refused, Action::Sale, false}));

// The texts have 0, 15 and 17 characters around the valid 16.
TEST_F(BookingCoreTest, AnIncompleteNumberIsRefusedWithoutARequest) {
    for (const char* typed : {"", "100000000000000", "10000000000000011"}) {
        const CardCheckResult result = booking.checkCard(q(typed));
        EXPECT_EQ(result.outcome, Outcome::Incomplete) << typed;
        EXPECT_EQ(result.refusal.text,
                  q("Die Gutscheinnummer wurde nicht vollständig eingegeben."));
        EXPECT_EQ(result.refusal.title, q("Eingabe unvollständig"));
    }
    // Counted after the loop, so it covers the three attempts together.
    EXPECT_EQ(requestsTo("cards/"), 0u);
}

// Leaves open which refusing outcome the core picks; what counts is that the card is not offered
// for sale, that the cashier gets a text and that no number stays in the state.
TEST_F(BookingCoreTest, AnUnreadableAnswerLeavesNoCardToBook) {
    injectFault(std::string("cards/") + Demo::fixedInactive, sim::FaultKind::GarbageAnswer);
    const CardCheckResult result = booking.checkCard(q(Demo::fixedInactive));
    EXPECT_NE(result.outcome, Outcome::Sale);
    EXPECT_FALSE(result.refusal.text.isEmpty());
    EXPECT_TRUE(booking.state().card.isEmpty());
}

// The first booking sets the card, the chosen amount and the variable flag, so each of the three
// has something to lose when the second check is refused.
TEST_F(BookingCoreTest, ANewCheckForgetsTheBookingBefore) {
    prepare(Demo::variableInactive, "7,50");
    EXPECT_EQ(booking.checkCard(q(Demo::invalid)).outcome, Outcome::Refused);
    EXPECT_TRUE(booking.state().card.isEmpty());
    EXPECT_FALSE(booking.state().amountChosen);
    EXPECT_FALSE(booking.state().variableCard);
}

struct AmountCase {
    const char* card;
    const char* given;
    bool refused;
    const char* booked;  // the state's amount when it is not refused
};

void PrintTo(const AmountCase& c, std::ostream* out) {
    *out << c.card << " " << c.given;
}

class AmountChoice : public BookingCoreTest, public ::testing::WithParamInterface<AmountCase> {};

// Looks at the choice alone, without a reservation: a refused amount must leave amountChosen
// false, since that is what holds back the reservation.
TEST_P(AmountChoice, KeepsWhatTheCardsKindAllows) {
    const AmountCase& c = GetParam();
    ASSERT_NE(booking.checkCard(q(c.card)).card, std::nullopt);
    const auto refusal = booking.chooseAmount(amount(c.given));
    EXPECT_EQ(refusal.has_value(), c.refused);
    EXPECT_EQ(booking.state().amountChosen, !c.refused);
    if (c.refused) {
        EXPECT_EQ(refusal->text, q("Bitte geben Sie den Einlöse-Betrag ein."));
    } else {
        // Decimal text has a point and no trailing zeros, so a given "7,50" is compared as "7.5".
        EXPECT_EQ(booking.state().amount.toString(), q(c.booked));
    }
}

// Zero is allowed in a sale but refused in a redemption, as the two rows with "0,00" for variable
// cards show. The empty text for the staff card is treated like zero and refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, AmountChoice,
    ::testing::Values(
        // A fixed voucher sells at its face value, which the service knows: nothing is given.
        AmountCase{Demo::fixedInactive, "7,50", false, "0"},
        AmountCase{Demo::variableInactive, "7,50", false, "7.5"},
        AmountCase{Demo::variableInactive, "0,00", false, "0"},
        AmountCase{Demo::fixedActive, "12,50", false, "12.5"},
        AmountCase{Demo::variableActive, "0,10", false, "0.1"},
        AmountCase{Demo::variableActive, "0,00", true, ""},
        AmountCase{Demo::staffActive, "", true, ""}));

TEST_F(BookingCoreTest, NothingIsChosenOrReservedBeforeACardIsChecked) {
    EXPECT_EQ(booking.chooseAmount(amount("5,00"))->text,
              q("Bitte prüfen Sie zuerst die Karte und wählen Sie den Betrag."));
    // The code has the right length, so it is the missing card and amount that stop the
    // reservation.
    EXPECT_EQ(booking.reserve({q("1234")}).outcome, ReserveResult::Outcome::Incomplete);
    EXPECT_EQ(requestsTo("cards/"), 0u);
}

// The card and amount are ready, so the length of the code is the only thing left to refuse.
TEST_F(BookingCoreTest, AnEmployeeCodeOfOtherThanFourCharactersSendsNothing) {
    prepare(Demo::fixedInactive, "0,00");
    for (const char* code : {"", "123", "12345"}) {
        const ReserveResult result = booking.reserve({q(code)});
        EXPECT_EQ(result.outcome, ReserveResult::Outcome::Incomplete) << code;
        EXPECT_EQ(result.refusal.text, q("Ihr Mitarbeiterkennwort ist unvollständig"));
    }
    // Looks at the activation only, because preparing the card has already sent a request below
    // "cards/".
    EXPECT_TRUE(journalFor(std::string("cards/") + Demo::fixedInactive + "/activate").empty());
}

struct ReserveCase {
    const char* card;
    const char* given;
    const char* action;       // resource below the card
    const char* amountParam;  // the amount's parameter
    // The text of the Decimal, such as "7.5" for a given "7,50".
    const char* sentAmount;   // "" when no amount is sent
    const char* booked;       // booked amount reported, as Decimal text
};

void PrintTo(const ReserveCase& c, std::ostream* out) {
    *out << c.card << " " << c.given;
}

class ReserveAndCommit : public BookingCoreTest,
                         public ::testing::WithParamInterface<ReserveCase> {};

// Takes a booking from the card to a stored commit, and then tries to commit again to show that
// the core has nothing left to send.
TEST_P(ReserveAndCommit, BooksTheChosenAmountOnce) {
    const ReserveCase& c = GetParam();
    prepare(c.card, c.given);
    const ReserveResult reserved = booking.reserve({q(Demo::employeeCodes[0])});
    // The reason is printed on failure, as the outcome alone would not tell why the service
    // refused.
    ASSERT_EQ(reserved.outcome, ReserveResult::Outcome::Reserved)
        << reserved.refusal.text.toStdString();
    // For the fixed voucher an empty text is expected. As the reservation has just succeeded, that
    // means the amount was left out, not that the request was missing.
    EXPECT_EQ(sentParam(c.card, c.action, c.amountParam), c.sentAmount);
    // Converted to a Decimal first, so "7.50" and "7.5" count as the same amount.
    EXPECT_EQ(money::displayTextToAmount(reserved.bookedAmount).toString(), q(c.booked));
    // Has to be kept here: the commit empties the state, and the requests are looked up by this id
    // afterwards.
    const QString id = booking.state().transactionId;
    ASSERT_FALSE(id.isEmpty());

    const booking::CommitResult committed = booking.commitOnce();
    EXPECT_TRUE(committed.committed) << committed.refusal.text.toStdString();
    EXPECT_FALSE(committed.reference.isEmpty());
    EXPECT_EQ(journalFor("transactions/" + id.toStdString(), "PUT").size(), 1u);
    // The booking has ended: nothing of it is left to be committed again.
    EXPECT_TRUE(booking.state().transactionId.isEmpty());
    EXPECT_TRUE(booking.state().card.isEmpty());
    // With no transaction in the state the second call fails on its own, and the count of requests
    // below stays at 1.
    EXPECT_FALSE(booking.commitOnce().committed);
    EXPECT_EQ(journalFor("transactions/" + id.toStdString(), "PUT").size(), 1u);
}

// The fixed voucher shows the difference between given, sent and booked: 7,50 is given, nothing is
// sent, and the service books its face value of 25. In the other rows the three amounts agree.
INSTANTIATE_TEST_SUITE_P(
    DemoCards, ReserveAndCommit,
    ::testing::Values(ReserveCase{Demo::fixedInactive, "7,50", "activate", "varioamount", "", "25"},
                      ReserveCase{Demo::variableInactive, "7,50", "activate", "varioamount", "7.5",
                                  "7.5"},
                      ReserveCase{Demo::fixedActive, "12,50", "redeem", "amount", "12.5", "12.5"},
                      ReserveCase{Demo::variableActive, "0,10", "redeem", "amount", "0.1", "0.1"}));

// The code has four characters, so it passes the core's own check and the refusal comes from the
// service.
TEST_F(BookingCoreTest, ARefusedReservationKeepsTheCardAndSaysWhy) {
    prepare(Demo::fixedInactive, "0,00");
    const ReserveResult result = booking.reserve({q("9999")});
    EXPECT_EQ(result.outcome, ReserveResult::Outcome::Refused);
    // Only the beginning is compared; what follows the empty line is the service's reason.
    EXPECT_TRUE(result.refusal.text.startsWith(
        q("Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n")))
        << result.refusal.text.toStdString();
    EXPECT_EQ(result.refusal.title, q("Nicht erfolgreich"));
    EXPECT_TRUE(booking.state().transactionId.isEmpty());
    // The card stays, so the cashier can try again with another code without a new check.
    EXPECT_EQ(booking.state().card.text(), q(Demo::fixedInactive));
}

// An error status is still an answer of the service, so the result is a failure and not an
// uncertain booking.
TEST_F(BookingCoreTest, ACommitTheServiceRefusesIsReportedAsFailed) {
    prepare(Demo::fixedActive, "1,00");
    ASSERT_EQ(booking.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    const QString id = booking.state().transactionId;
    // Limited to one PUT on this transaction, so the check and the reservation before it are not
    // affected.
    injectFault("transactions/" + id.toStdString(), sim::FaultKind::StatusError, 1, "PUT");
    const booking::CommitResult result = booking.commitOnce();
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(result.refusal.title, q("Fehlgeschlagen"));
    EXPECT_TRUE(result.refusal.text.startsWith(
        q("Die Buchung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n")))
        << result.refusal.text.toStdString();
    EXPECT_TRUE(result.reference.isEmpty());
}

// An id of blanks is treated like an empty one and stopped before a request is made.
TEST_F(BookingCoreTest, ATransactionIdWithoutTextIsNotSent) {
    for (const char* id : {"", "  "}) {
        EXPECT_FALSE(booking.completeTransaction(q(id), {}).committed) << id;
    }
    EXPECT_EQ(requestsTo("transactions/"), 0u);
}

// ---- commits without an answer ----

struct LostAnswerCase {
    const char* name;
    sim::FaultKind fault;
    bool stored;     // the service stored the commit before the answer was lost
    bool uncertain;  // what the terminal can know: the answer did not arrive
};

void PrintTo(const LostAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class LostCommitAnswer : public BookingCoreTest,
                         public ::testing::WithParamInterface<LostAnswerCase> {};

// Commits twice. The first answer is spoiled by the fault and compared with what the simulator
// stored; the second goes through and must settle the booking whichever way the first one ended.
TEST_P(LostCommitAnswer, IsUncertainAndTheRepeatSettlesIt) {
    const LostAnswerCase& c = GetParam();
    prepare(Demo::fixedActive, "1,00");
    ASSERT_EQ(booking.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    const QString id = booking.state().transactionId;
    // The fault works once, which leaves the repeat undisturbed.
    injectFault("transactions/" + id.toStdString(), c.fault, 1, "PUT");

    const booking::CommitResult first = booking.commitOnce();
    EXPECT_FALSE(first.committed);
    EXPECT_EQ(first.uncertain, c.uncertain);
    // The gap between the two views is the point: with a cut-off answer the service has stored the
    // commit while the terminal only knows that it is uncertain.
    EXPECT_EQ(stored(id), c.stored);
    if (c.uncertain) {
        EXPECT_EQ(first.refusal.title, q("Buchung ungewiss"));
        // The cashier needs the id to look the booking up later, so the text must name it.
        EXPECT_TRUE(first.refusal.text.contains(id)) << first.refusal.text.toStdString();
    }

    // The same commit again never books twice: stored once, or refused as stored already.
    const booking::CommitResult again = booking.completeTransaction(id, {});
    // If the first commit was stored, the repeat is refused; if it was dropped, the repeat is the
    // one that books. Either way the transaction is stored after two requests.
    EXPECT_EQ(again.committed, !c.stored);
    EXPECT_FALSE(again.uncertain);
    EXPECT_TRUE(stored(id));
    EXPECT_EQ(journalFor("transactions/" + id.toStdString(), "PUT").size(), 2u);
}

// An empty answer counts as uncertain like a lost one, although the connection held. Only the
// error status leaves no doubt, and it is also the one row whose first commit is neither stored
// nor uncertain.
INSTANTIATE_TEST_SUITE_P(
    Faults, LostCommitAnswer,
    ::testing::Values(
        LostAnswerCase{"CutOffAfterStoring", sim::FaultKind::CutOffAnswer, true, true},
        LostAnswerCase{"TransferCutAfterStoring", sim::FaultKind::CutOffTransfer, true, true},
        LostAnswerCase{"DroppedBeforeStoring", sim::FaultKind::DropConnection, false, true},
        LostAnswerCase{"EmptyAnswer", sim::FaultKind::EmptyAnswer, false, true},
        // A refusal the service did answer is no doubt.
        LostAnswerCase{"Refused", sim::FaultKind::StatusError, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the journal ----

// Keeps the steps the core records, as the file journal would receive them.
class RecordingJournal : public journal::BookingJournal {
public:
    void record(const JsonObject& step) override {
        // Unset in the tests that do not need it; calling an empty std::function would throw.
        if (onRecord) {
            onRecord(step);
        }
        steps.push_back(step);
    }

    // Gives the values in the order of the keys, written as JSON. A text therefore comes with its
    // quotation marks, which is why the expected values are written like "\"check\"". An index
    // past the last step throws.
    QStringList members(std::size_t i, const QStringList& keys) const {
        QStringList values;
        for (const QString& key : keys) {
            values << JSON::writeJson(steps.at(i).value(key));
        }
        return values;
    }
    std::vector<JsonObject> steps;
    // Runs as each step is recorded, before it is kept.
    std::function<void(const JsonObject&)> onRecord;
};

class JournalTest : public BookingCoreTest {
protected:
    // Hides the inherited journal() with the simulator's requests, so the tests from here on reach
    // those through journalFor.
    RecordingJournal journal;
    // A booking of its own beside the inherited one: both use the same port, but their states are
    // separate and only this one records.
    Booking journaled{port, &journal};

    // Every step as JSON text, for looking for what must never be there.
    QString allSteps() const {
        QString text;
        for (const JsonObject& step : journal.steps) {
            text += JSON::writeJson(JsonValue(step));
        }
        return text;
    }
};

// Five steps are expected: the check, the reservation, the commit as sent, the commit as
// committed, and the receipt. Choosing the amount records nothing.
TEST_F(JournalTest, ASaleRecordsItsCheckReservationAndCommit) {
    ASSERT_EQ(journaled.checkCard(q(Demo::variableInactive)).outcome, Outcome::Sale);
    ASSERT_EQ(journaled.chooseAmount(amount("7,50")), std::nullopt);
    ASSERT_EQ(journaled.reserve({q(Demo::employeeCodes[1])}).outcome,
              ReserveResult::Outcome::Reserved);
    // Read before the commit, and needed again for the receipt, which is recorded after the
    // booking has ended.
    const QString id = journaled.state().transactionId;
    const booking::CommitResult committed = journaled.commitOnce();
    ASSERT_TRUE(committed.committed);
    journaled.recordReceipt(id, false, q("Bondrucker"));

    // An ASSERT, since the comparisons below reach for each step by its index.
    ASSERT_EQ(journal.steps.size(), 5u);
    const QStringList keys = {q("step"), q("card"), q("outcome")};
    EXPECT_EQ(journal.members(0, keys),
              (QStringList{q("\"check\""), q("\"1000000000000003\""), q("\"sale\"")}));
    EXPECT_EQ(journal.members(0, {q("state"), q("kind")}),
              (QStringList{q("\"inactive\""), q("\"variable\"")}));
    // The chosen amount is recorded as "7.5", the booked one as "7.50" with two decimals.
    EXPECT_EQ(journal.members(1, {q("step"), q("action"), q("amount"), q("outcome"),
                                  q("transaction"), q("bookedAmount")}),
              (QStringList{q("\"reserve\""), q("\"sale\""), q("\"7.5\""), q("\"reserved\""),
                           q("\"") + id + q("\""), q("\"7.50\"")}));
    // Both commit lines repeat the action, the card and the booked amount, so either can be
    // understood without the reservation's line.
    const QStringList commitKeys = {q("step"),   q("transaction"), q("outcome"),
                                    q("action"), q("card"),        q("bookedAmount")};
    EXPECT_EQ(journal.members(2, commitKeys),
              (QStringList{q("\"commit\""), q("\"") + id + q("\""), q("\"sent\""), q("\"sale\""),
                           q("\"1000000000000003\""), q("\"7.50\"")}));
    // The reference is known only from the service's answer and so belongs to the second line.
    EXPECT_EQ(journal.members(3, commitKeys + QStringList{q("reference")}),
              (QStringList{q("\"commit\""), q("\"") + id + q("\""), q("\"committed\""),
                           q("\"sale\""), q("\"1000000000000003\""), q("\"7.50\""),
                           q("\"") + committed.reference + q("\"")}));
    EXPECT_EQ(journal.members(4, {q("step"), q("outcome"), q("printer")}),
              (QStringList{q("\"receipt\""), q("\"failed\""), q("\"Bondrucker\"")}));
    // Never a secret: the employee code, a token, the API key.
    const QString text = allSteps();
    for (const QString& secret :
         {q(Demo::employeeCodes[1]), demoDeviceToken(), demoApiKey(), rig.api.sessionToken()}) {
        // Searching proves something only if there is a secret to look for, so a missing token is
        // reported here as the cause.
        EXPECT_FALSE(secret.isEmpty());
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
}

// The steps by index: 0 the refused check, 1 the redemption's check, 2 the refused reservation, 3
// the successful one, 4 the commit as sent, 5 its missing answer.
TEST_F(JournalTest, RefusalsAndALostAnswerAreRecordedAsSuch) {
    EXPECT_EQ(journaled.checkCard(q(Demo::blocked)).outcome, Outcome::Refused);
    ASSERT_EQ(journaled.checkCard(q(Demo::fixedActive)).outcome, Outcome::Redemption);
    ASSERT_EQ(journaled.chooseAmount(amount("2,00")), std::nullopt);
    EXPECT_EQ(journaled.reserve({q("9999")}).outcome, ReserveResult::Outcome::Refused);
    ASSERT_EQ(journaled.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    const QString id = journaled.state().transactionId;
    injectFault("transactions/" + id.toStdString(), sim::FaultKind::CutOffAnswer, 1, "PUT");
    EXPECT_TRUE(journaled.commitOnce().uncertain);

    ASSERT_EQ(journal.steps.size(), 6u);
    EXPECT_EQ(journal.members(0, {q("step"), q("outcome")}),
              (QStringList{q("\"check\""), q("\"refused\"")}));
    EXPECT_EQ(journal.members(2, {q("step"), q("action"), q("outcome")}),
              (QStringList{q("\"reserve\""), q("\"redemption\""), q("\"refused\"")}));
    // The journal keeps the reason of a refusal as well, not just the fact.
    EXPECT_FALSE(journal.steps.at(2).value(q("message")).toText().isEmpty());
    EXPECT_EQ(journal.members(4, {q("step"), q("transaction"), q("outcome")}),
              (QStringList{q("\"commit\""), q("\"") + id + q("\""), q("\"sent\"")}));
    EXPECT_EQ(journal.members(5, {q("step"), q("transaction"), q("outcome")}),
              (QStringList{q("\"commit\""), q("\"") + id + q("\""), q("\"no answer\"")}));
    // A booking the core refused before sending is not recorded: nothing happened.
    EXPECT_EQ(journaled.reserve({q("12")}).outcome, ReserveResult::Outcome::Incomplete);
    EXPECT_EQ(journal.steps.size(), 6u);
}

// A gateway's answer to the commit (HTTP 502, 503, 504), whatever its body says, is no answer
// of the service: behind it the service stored the commit.
class GatewayAnswerToCommit : public JournalTest, public ::testing::WithParamInterface<int> {};

// Sets the simulator's view, the commit is stored, against the terminal's: not committed,
// uncertain, and recorded with "no answer" as its outcome.
TEST_P(GatewayAnswerToCommit, LeavesTheStoredCommitUncertainNotRefused) {
    ASSERT_EQ(journaled.checkCard(q(Demo::fixedActive)).outcome, Outcome::Redemption);
    ASSERT_EQ(journaled.chooseAmount(amount("1,00")), std::nullopt);
    ASSERT_EQ(journaled.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    const QString id = journaled.state().transactionId;
    sim::Fault gateway;
    gateway.kind = sim::FaultKind::GatewayAnswer;
    gateway.httpStatus = GetParam();
    // Aimed at the PUT alone; the receipt and the other resources keep answering normally.
    injectFault("transactions/" + id.toStdString(), gateway, "PUT");

    const booking::CommitResult result = journaled.commitOnce();

    EXPECT_TRUE(stored(id));
    EXPECT_FALSE(result.committed);
    EXPECT_TRUE(result.uncertain);
    EXPECT_EQ(result.refusal.title, q("Buchung ungewiss"));
    EXPECT_TRUE(rig.prompt.boxes.isEmpty()) << "the gateway's \"ERROR\" is not the service's";
    // Guards the index below, which would wrap around for an empty list.
    ASSERT_FALSE(journal.steps.empty());
    EXPECT_EQ(journal.members(journal.steps.size() - 1, {q("step"), q("outcome")}),
              (QStringList{q("\"commit\""), q("\"no answer\"")}));
}

// The number becomes the HTTP status of the injected answer, so each status runs as a test of its
// own.
INSTANTIATE_TEST_SUITE_P(HttpStatus, GatewayAnswerToCommit, ::testing::Values(502, 503, 504));

// The commit line "sent" is on record before the commit reaches the service: a till that dies
// while the answer is on its way leaves a booking that may be stored, never one that looks
// unfinished.
TEST_F(JournalTest, TheCommitIsRecordedAsSentBeforeItGoesOut) {
    ASSERT_EQ(journaled.checkCard(q(Demo::fixedInactive)).outcome, Outcome::Sale);
    // A zero amount will do, as a fixed voucher is sold at its face value anyway.
    ASSERT_EQ(journaled.chooseAmount(Decimal()), std::nullopt);
    ASSERT_EQ(journaled.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    const std::string path = "transactions/" + journaled.state().transactionId.toStdString();
    QStringList outcomesWithCommitsSent;
    // Set only after the reservation, so it sees the commit's lines and no earlier ones. It refers
    // to variables of this test, so nothing may be recorded once the test body has ended.
    journal.onRecord = [&](const JsonObject& step) {
        // Joins the outcome with the number of commits the simulator has received by then: "sent0"
        // means the line was written first, "committed1" that one commit had arrived.
        outcomesWithCommitsSent << step.value(q("outcome")).toText() +
                                       QString::number(journalFor(path, "PUT").size());
    };

    ASSERT_TRUE(journaled.commitOnce().committed);

    EXPECT_EQ(outcomesWithCommitsSent, (QStringList{q("sent0"), q("committed1")}));
}

// ---- settling an uncertain commit by its receipt ----

struct SettleCase {
    const char* name;
    sim::FaultKind lostAnswer;               // how the commit's answer was lost
    bool stored;                             // whether the service stored it
    // Empty when the simulator is to answer the download by itself, with the PDF or with a
    // refusal.
    std::optional<sim::Fault> receiptFault;  // what becomes of the receipt's download
    booking::Settlement settlement;
};

void PrintTo(const SettleCase& c, std::ostream* out) {
    *out << c.name;
}

// The defaults suit faults that need only a kind; status, type and body matter for a custom
// answer.
sim::Fault faultOf(sim::FaultKind kind, int httpStatus = 200, const char* contentType = "",
                   const char* body = "") {
    sim::Fault fault;
    fault.kind = kind;
    fault.httpStatus = httpStatus;
    fault.contentType = contentType;
    fault.body = body;
    return fault;
}

class SettleTest : public JournalTest, public ::testing::WithParamInterface<SettleCase> {};

// Makes a commit uncertain, lets settle ask for the receipt, and checks that a new line appears in
// the journal only if the receipt proves the commit.
TEST_P(SettleTest, RecordsTheCommitOnlyWhenTheServiceServesItsReceipt) {
    const SettleCase& c = GetParam();
    ASSERT_EQ(journaled.checkCard(q(Demo::variableInactive)).outcome, Outcome::Sale);
    ASSERT_EQ(journaled.chooseAmount(amount("12,34")), std::nullopt);
    ASSERT_EQ(journaled.reserve({q(Demo::employeeCodes[0])}).outcome,
              ReserveResult::Outcome::Reserved);
    // A copy taken before the commit. Settling needs its action, card and booked amount for the
    // new line, and by then the booking's own state is no longer the place to find them.
    const booking::BookingState booked = journaled.state();
    const QString id = booked.transactionId;
    injectFault("transactions/" + id.toStdString(), c.lostAnswer, 1, "PUT");
    ASSERT_TRUE(journaled.commitOnce().uncertain);
    // Injected after the commit and for the GET only, so it touches nothing but the receipt's
    // download.
    if (c.receiptFault) {
        injectFault("transactions/" + id.toStdString() + "/print", *c.receiptFault, "GET");
    }
    const std::size_t linesBefore = journal.steps.size();

    EXPECT_EQ(journaled.settle(id, booked), c.settlement);

    // One question per call: settle does not try again by itself, even when no answer came.
    EXPECT_EQ(journalFor("transactions/" + id.toStdString() + "/print", "GET").size(), 1u);
    // Without proof nothing is written, so the journal still ends with the unanswered commit and
    // the booking can be settled later.
    if (c.settlement != booking::Settlement::Stored) {
        EXPECT_EQ(journal.steps.size(), linesBefore);
        return;
    }
    ASSERT_EQ(journal.steps.size(), linesBefore + 1);
    const JsonObject& line = journal.steps.back();
    // The line looks like that of an ordinary commit, with "confirmation" added to tell that the
    // receipt proved it.
    EXPECT_EQ(journal.members(linesBefore, {q("step"), q("transaction"), q("action"), q("card"),
                                            q("bookedAmount"), q("outcome"), q("confirmation")}),
              (QStringList{q("\"commit\""), q("\"") + id + q("\""), q("\"sale\""),
                           q("\"1000000000000003\""), q("\"12.34\""), q("\"committed\""),
                           q("\"receipt\"")}));
    // The reference was in the lost answer and the receipt's download does not bring it back.
    EXPECT_FALSE(line.contains(q("reference")));
}

// Stored needs the beginning of a PDF from the service, even if the rest is cut off. A page of
// HTML with status 200 fails by its content, and a PDF text with status 502 fails by its status;
// both give NotShown. Only the dropped connection gives NoAnswer.
INSTANTIATE_TEST_SUITE_P(
    Receipts, SettleTest,
    ::testing::Values(
        SettleCase{"StoredServesItsPdf", sim::FaultKind::CutOffAnswer, true, std::nullopt,
                   booking::Settlement::Stored},
        // The beginning of the PDF came: the service had it to serve.
        SettleCase{"StoredPdfCutOff", sim::FaultKind::CutOffAnswer, true,
                   faultOf(sim::FaultKind::CutOffTransfer), booking::Settlement::Stored},
        SettleCase{"NotStoredIsRefused", sim::FaultKind::DropConnection, false, std::nullopt,
                   booking::Settlement::NotShown},
        SettleCase{"DroppedIsNoAnswer", sim::FaultKind::CutOffAnswer, true,
                   faultOf(sim::FaultKind::DropConnection), booking::Settlement::NoAnswer},
        SettleCase{"APageInsteadOfThePdf", sim::FaultKind::CutOffAnswer, true,
                   faultOf(sim::FaultKind::CustomBody, 200, "text/html", "<html>Anmeldung</html>"),
                   booking::Settlement::NotShown},
        SettleCase{"AGatewayErrorIsNoReceipt", sim::FaultKind::CutOffAnswer, true,
                   faultOf(sim::FaultKind::CustomBody, 502, "application/pdf", "%PDF-1.4"),
                   booking::Settlement::NotShown}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
