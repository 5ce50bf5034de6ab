// Card information, selling, redeeming and committing, spoken over real HTTP.

#include <gtest/gtest.h>

#include "sim/VoucherServiceSim.h"
#include "tests/SimTestSupport.h"

namespace {

using simtest::Answer;
using simtest::Client;
using simtest::Params;
using Demo = sim::DemoData;

// Helpers for the requests of these tests. client, token and server come from LoggedInTest. The
// helpers append the session's token, so a test names just the parameters it is about; params is
// taken by value so that the caller's list stays unchanged. The employee's user parameter is not
// added, a test has to send it itself.
class CardTest : public simtest::LoggedInTest {
protected:
    Answer info(const std::string& card) const {
        return client.get("cards/" + card, {{"token", token}});
    }
    Answer activate(const std::string& card, Params params) const {
        params.emplace_back("token", token);
        return client.send("POST", "cards/" + card + "/activate", params);
    }
    Answer redeem(const std::string& card, Params params) const {
        params.emplace_back("token", token);
        return client.send("POST", "cards/" + card + "/redeem", params);
    }
    // Passing params replaces the default as a whole, so a caller that adds a user or a text has
    // to name the state again.
    Answer commit(const std::string& id, Params params = {{"state", "store"}}) const {
        params.emplace_back("token", token);
        return client.send("PUT", "transactions/" + id, params);
    }
    // Reads the id as a 64-bit number and gives it back as text for the path. at throws when the
    // member is missing, so a test that goes on with a refused booking fails here.
    static std::string idOf(const Answer& a) {
        return std::to_string(a.data().at("id").get<long long>());
    }

    // The code is sent as a hash; AWrongOrClearEmployeeCodeIsRefused shows that the clear text is
    // turned down.
    const std::string user = simtest::employeeHash("1234");
};

// A card and the values expected for it, in the form the answer carries them: is_test as text, the
// two flags as numbers, the amounts as text with a point and two decimals.
struct CardInfoCase {
    const char* number;
    const char* isTest;
    int isPerso;
    int isVario;
    const char* state;
    const char* amountBase;
    const char* amount;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the struct's
// namespace. Without it a failing case would be shown as the struct's raw bytes.
void PrintTo(const CardInfoCase& c, std::ostream* os) {
    *os << c.number;
}

class CardInfo : public CardTest, public ::testing::WithParamInterface<CardInfoCase> {};

TEST_P(CardInfo, AnswersTheCardMembersTheTerminalReads) {
    const CardInfoCase& c = GetParam();
    const Answer answer = info(c.number);
    ASSERT_EQ(answer.status(), "ok") << answer.body;
    const auto& data = answer.data();
    EXPECT_EQ(data.at("code"), c.number);
    // The same for all ten cards below, variable and staff cards included; is_vario and is_perso
    // tell the kinds apart.
    EXPECT_EQ(data.at("type"), "fix");
    EXPECT_EQ(data.at("is_test"), c.isTest);  // a text, not a boolean
    EXPECT_EQ(data.at("is_perso"), c.isPerso);
    EXPECT_EQ(data.at("is_vario"), c.isVario);
    EXPECT_EQ(data.at("state"), c.state);
    EXPECT_EQ(data.at("amount_base"), c.amountBase);
    EXPECT_EQ(data.at("amount"), c.amount);
}

// amount_base is 0.00 for variable and staff cards; amount is what the card holds now, such as
// 12.50 against a base of 25.00 on fixedActive, and 0.00 on the inactive ones. A blocked card
// reports the state invalid too, so the two look alike here. No name function is given, so the
// cases are numbered and PrintTo supplies the card number.
INSTANTIATE_TEST_SUITE_P(
    DemoCards, CardInfo,
    ::testing::Values(CardInfoCase{Demo::fixedInactive, "false", 0, 0, "inactive", "25.00", "0.00"},
                      CardInfoCase{Demo::fixedActive, "false", 0, 0, "active", "25.00", "12.50"},
                      CardInfoCase{Demo::variableInactive, "false", 0, 1, "inactive", "0.00",
                                   "0.00"},
                      CardInfoCase{Demo::variableActive, "false", 0, 1, "active", "0.00", "40.00"},
                      CardInfoCase{Demo::staffActive, "false", 1, 0, "active", "0.00", "100.00"},
                      CardInfoCase{Demo::staffInactive, "false", 1, 0, "inactive", "0.00", "0.00"},
                      CardInfoCase{Demo::testInactive, "true", 0, 0, "inactive", "10.00", "0.00"},
                      CardInfoCase{Demo::testActive, "true", 0, 0, "active", "10.00", "10.00"},
                      CardInfoCase{Demo::invalid, "false", 0, 0, "invalid", "25.00", "0.00"},
                      CardInfoCase{Demo::blocked, "false", 0, 0, "invalid", "25.00", "0.00"}));

TEST_F(CardTest, AnUnknownCardIsRefused) {
    const Answer answer = info("9999999999999999");
    EXPECT_EQ(answer.httpStatus, 404);
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), "Die Karte 9999999999999999 ist nicht bekannt.");
}

TEST_F(CardTest, ACardNumberIsTakenFromThePathAsSent) {
    // The terminal puts the number into the path unencoded; an encoded blank is another card.
    EXPECT_EQ(info("1000%200000000000001").status(), "ERROR");
}

TEST_F(CardTest, SellingAFixedVoucherReservesThenCommitActivates) {
    const Answer reserved = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    ASSERT_EQ(reserved.status(), "ok") << reserved.body;
    EXPECT_EQ(reserved.data().at("amount"), "25.00");
    // A reservation makes a transaction but leaves the card alone; the sale takes effect with the
    // commit.
    EXPECT_EQ(server.card(Demo::fixedInactive)->state, sim::CardState::Inactive);

    const Answer committed = commit(idOf(reserved));
    ASSERT_EQ(committed.status(), "ok") << committed.body;
    // The code is VG followed by the transaction's id, so id 17 gives VG17.
    EXPECT_EQ(committed.data().at("code"), "VG" + idOf(reserved));
    const sim::Card card = *server.card(Demo::fixedInactive);
    EXPECT_EQ(card.state, sim::CardState::Active);
    // Balances count cents: the 25.00 of the answer is 2500 here.
    EXPECT_EQ(card.balance, 2500);
    EXPECT_EQ(server.transaction(std::stoll(idOf(reserved)))->state, sim::TransactionState::Stored);
}

TEST_F(CardTest, SellingAVariableVoucherBooksTheAmountSent) {
    // One decimal is enough. The answer fills 7.5 up to 7.50, and after the commit the card holds
    // 750 cents.
    const Answer reserved = activate(
        Demo::variableInactive, {{"state", "reserve"}, {"user", user}, {"varioamount", "7.5"}});
    ASSERT_EQ(reserved.status(), "ok") << reserved.body;
    EXPECT_EQ(reserved.data().at("amount"), "7.50");
    ASSERT_EQ(commit(idOf(reserved)).status(), "ok");
    EXPECT_EQ(server.card(Demo::variableInactive)->balance, 750);
}

TEST_F(CardTest, StateStoreBooksAtOnce) {
    const Answer stored = activate(Demo::fixedInactive, {{"state", "store"}, {"user", user}});
    ASSERT_EQ(stored.status(), "ok") << stored.body;
    EXPECT_EQ(stored.data().at("state"), "stored");
    EXPECT_EQ(server.card(Demo::fixedInactive)->state, sim::CardState::Active);
    EXPECT_EQ(commit(idOf(stored)).message(), "Die Transaktion wurde bereits abgeschlossen.");
}

TEST_F(CardTest, AnAdditionalTextIsKeptWithTheTransaction) {
    const Answer reserved = activate(
        Demo::fixedInactive, {{"state", "reserve"}, {"user", user}, {"additional", "Geschenk"}});
    ASSERT_EQ(reserved.status(), "ok") << reserved.body;
    EXPECT_EQ(server.transaction(std::stoll(idOf(reserved)))->additional, "Geschenk");
}

// One booking that must be refused. The list in params has to begin with state: the test inserts
// the user right behind the first element, which an empty list would not have.
struct BookingRefusalCase {
    const char* name;
    const char* operation;  // "activate" or "redeem"
    const char* card;
    Params params;  // without user and token
    // 400 for a missing or unusable parameter, 404 for an unknown card, 409 when the card's kind,
    // state or balance rules the booking out.
    int httpStatus;
    const char* message;
};

void PrintTo(const BookingRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class BookingRefusal : public CardTest, public ::testing::WithParamInterface<BookingRefusalCase> {};

TEST_P(BookingRefusal, IsRefusedAndBooksNothing) {
    const BookingRefusalCase& c = GetParam();
    Params params = c.params;
    // Turns state, varioamount into state, user, varioamount; activate or redeem then appends the
    // token. The user is a valid one, so the refusal comes from what the case itself sends.
    params.insert(params.begin() + 1, {"user", user});
    const Answer answer =
        std::string(c.operation) == "activate" ? activate(c.card, params) : redeem(c.card, params);
    EXPECT_EQ(answer.httpStatus, c.httpStatus);
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), c.message);
    // Not even a reservation may be left behind by a refused request.
    EXPECT_TRUE(server.transactions().empty());
}

// Several amounts sit at the edge of a rule. 7,5 and 1e2 and 12.345 fail as text, while -5 reads
// as a number and fails on the range; 500.01 is one cent above the limit, and 12.51 one cent above
// the 12.50 on the card. The last argument names each test after its case; GoogleTest wants such
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookingRefusal,
    ::testing::Values(
        BookingRefusalCase{"FixedWithAmount",
                           "activate",
                           Demo::fixedInactive,
                           {{"state", "reserve"}, {"varioamount", "25"}},
                           400,
                           "Für einen Gutschein mit festem Wert wird kein Betrag angegeben."},
        BookingRefusalCase{"VariableWithoutAmount",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}},
                           400,
                           "Für einen variablen Gutschein muss ein Betrag angegeben werden."},
        BookingRefusalCase{"DecimalComma",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}, {"varioamount", "7,5"}},
                           400,
                           "Der Betrag \"7,5\" ist ungültig."},
        BookingRefusalCase{"Exponent",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}, {"varioamount", "1e2"}},
                           400,
                           "Der Betrag \"1e2\" ist ungültig."},
        BookingRefusalCase{"ThreeDecimals",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}, {"varioamount", "12.345"}},
                           400,
                           "Der Betrag \"12.345\" ist ungültig."},
        BookingRefusalCase{"Negative",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}, {"varioamount", "-5"}},
                           400,
                           "Der Betrag muss zwischen 0,01 und 500,00 Euro liegen."},
        BookingRefusalCase{"AboveLimit",
                           "activate",
                           Demo::variableInactive,
                           {{"state", "reserve"}, {"varioamount", "500.01"}},
                           400,
                           "Der Betrag muss zwischen 0,01 und 500,00 Euro liegen."},
        BookingRefusalCase{"AlreadySold",
                           "activate",
                           Demo::fixedActive,
                           {{"state", "reserve"}},
                           409,
                           "Die Karte wurde bereits verkauft."},
        BookingRefusalCase{"StaffCardSale",
                           "activate",
                           Demo::staffInactive,
                           {{"state", "reserve"}},
                           409,
                           "Personalkarten können nicht verkauft werden."},
        BookingRefusalCase{"InvalidCardSale",
                           "activate",
                           Demo::invalid,
                           {{"state", "reserve"}},
                           409,
                           "Die Karte ist ungültig oder gesperrt."},
        BookingRefusalCase{"BlockedCardRedeem",
                           "redeem",
                           Demo::blocked,
                           {{"state", "reserve"}, {"amount", "1"}},
                           409,
                           "Die Karte ist ungültig oder gesperrt."},
        BookingRefusalCase{"UnknownCard",
                           "activate",
                           "9999999999999999",
                           {{"state", "reserve"}},
                           404,
                           "Die Karte 9999999999999999 ist nicht bekannt."},
        BookingRefusalCase{"UnknownState",
                           "activate",
                           Demo::fixedInactive,
                           {{"state", "reserved"}},
                           400,
                           "Ungültiger Wert für \"state\": \"reserved\"."},
        BookingRefusalCase{"RedeemUnsold",
                           "redeem",
                           Demo::fixedInactive,
                           {{"state", "reserve"}, {"amount", "1"}},
                           409,
                           "Die Karte wurde noch nicht verkauft."},
        BookingRefusalCase{"RedeemWithoutAmount",
                           "redeem",
                           Demo::fixedActive,
                           {{"state", "reserve"}},
                           400,
                           "Es wurde kein Einlösebetrag angegeben."},
        BookingRefusalCase{"RedeemZero",
                           "redeem",
                           Demo::fixedActive,
                           {{"state", "reserve"}, {"amount", "0"}},
                           400,
                           "Der Einlösebetrag muss größer als 0 sein."},
        BookingRefusalCase{"RedeemMoreThanBalance",
                           "redeem",
                           Demo::fixedActive,
                           {{"state", "reserve"}, {"amount", "12.51"}},
                           409,
                           "Das Guthaben der Karte reicht nicht aus (verfügbar: 12,50 Euro)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, AWrongOrClearEmployeeCodeIsRefused) {
    // The hash of a wrong code and the clear text of a right one. Both get the same message, so
    // the answer does not tell which mistake was made.
    for (const std::string& code : {simtest::employeeHash("9999"), std::string("1234")}) {
        const Answer answer = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", code}});
        EXPECT_EQ(answer.httpStatus, 403);
        EXPECT_EQ(answer.message(), "Der Mitarbeiter-Code ist nicht korrekt.");
    }
    EXPECT_TRUE(server.transactions().empty());
}

TEST_F(CardTest, EveryEmployeeCodeOfTheShopConfirms) {
    // The blank at the end is part of the code and is hashed along with the rest.
    server.addEmployeeCode("Z#9 ");
    // The same card is reserved three times over, which works because a reservation leaves it
    // unsold.
    for (const char* code : {"1234", "A7B9", "Z#9 "}) {
        const Answer answer = activate(
            Demo::fixedInactive, {{"state", "reserve"}, {"user", simtest::employeeHash(code)}});
        EXPECT_EQ(answer.status(), "ok") << code << answer.body;
    }
}

TEST_F(CardTest, RedeemingBooksANegativeAmountAndCommitLowersTheBalance) {
    const Answer reserved =
        redeem(Demo::fixedActive, {{"state", "reserve"}, {"user", user}, {"amount", "5"}});
    ASSERT_EQ(reserved.status(), "ok") << reserved.body;
    // The request carries a positive amount, the transaction its effect on the card: 5 becomes
    // -5.00.
    EXPECT_EQ(reserved.data().at("amount"), "-5.00");
    // Still 12.50 euros, as the reservation has not been booked. The commit takes 5.00 off and
    // leaves 7.50, given as text in the answer and as 750 cents on the card.
    EXPECT_EQ(server.card(Demo::fixedActive)->balance, 1250);
    const Answer committed = commit(idOf(reserved));
    ASSERT_EQ(committed.status(), "ok") << committed.body;
    EXPECT_EQ(committed.data().at("balance"), "7.50");
    EXPECT_EQ(server.card(Demo::fixedActive)->balance, 750);
}

// Reserving holds no money back: two redemptions of 10.00 are both accepted against a balance of
// 12.50. The first commit leaves 2.50, so the balance has to be checked again at the second, which
// fails and takes nothing.
TEST_F(CardTest, AReservationThatNoLongerFitsFailsAtCommit) {
    const Answer first =
        redeem(Demo::fixedActive, {{"state", "reserve"}, {"user", user}, {"amount", "10"}});
    const Answer second =
        redeem(Demo::fixedActive, {{"state", "reserve"}, {"user", user}, {"amount", "10"}});
    ASSERT_EQ(commit(idOf(first)).status(), "ok");
    const Answer late = commit(idOf(second));
    EXPECT_EQ(late.status(), "ERROR");
    EXPECT_EQ(late.message(), "Das Guthaben der Karte reicht nicht aus (verfügbar: 2,50 Euro).");
    EXPECT_EQ(server.card(Demo::fixedActive)->balance, 250);
}

TEST_F(CardTest, ASecondReservedSaleOfOneCardFailsAtCommit) {
    const Answer first = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    const Answer second = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    ASSERT_EQ(second.status(), "ok");  // going back and confirming again books anew
    // The later reservation is committed first and wins. The earlier one is then refused, because
    // the card has been sold in the meantime.
    ASSERT_EQ(commit(idOf(second)).status(), "ok");
    EXPECT_EQ(commit(idOf(first)).message(), "Die Karte wurde bereits verkauft.");
}

// One commit that must be refused. params is sent without the default of commit, so each case
// names its state.
struct CommitRefusalCase {
    const char* name;
    // Empty stands for the id of the reservation the test has just made, which is not known when
    // the table is built.
    std::string id;
    Params params;
    int httpStatus;
    const char* message;
};

void PrintTo(const CommitRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class CommitRefusal : public CardTest, public ::testing::WithParamInterface<CommitRefusalCase> {};

TEST_P(CommitRefusal, IsRefused) {
    // Reserved in each case, also for those with an id of their own, so that the last line can
    // show that the refused commit did not sell the card.
    const Answer reserved = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    const std::string id = GetParam().id.empty() ? idOf(reserved) : GetParam().id;
    const Answer answer = commit(id, GetParam().params);
    EXPECT_EQ(answer.httpStatus, GetParam().httpStatus);
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), GetParam().message);
    EXPECT_EQ(server.card(Demo::fixedInactive)->state, sim::CardState::Inactive);
}

// An id that is no number is answered like an unknown one. 42 is unknown as long as the single
// reservation of this test does not receive it. reserve is a valid state for a booking but not for
// a commit. The user may be left out of a commit, as its default does, but one that is sent is
// checked, and plain is not the hash of an employee code.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommitRefusal,
    ::testing::Values(
        CommitRefusalCase{
            "UnknownId", "42", {{"state", "store"}}, 404, "Die Transaktion 42 ist nicht bekannt."},
        CommitRefusalCase{"IdNotANumber",
                          "abc",
                          {{"state", "store"}},
                          404,
                          "Die Transaktion abc ist nicht bekannt."},
        CommitRefusalCase{"StateReserve",
                          "",
                          {{"state", "reserve"}},
                          400,
                          "Ungültiger Wert für \"state\": \"reserve\"."},
        CommitRefusalCase{"WrongEmployee",
                          "",
                          {{"state", "store"}, {"user", "plain"}},
                          403,
                          "Der Mitarbeiter-Code ist nicht korrekt."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CardTest, CommitAcceptsAnEmployeeHashAndAnAdditionalText) {
    const Answer reserved = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    const Answer committed =
        commit(idOf(reserved), {{"state", "store"}, {"user", user}, {"additional", "Kasse 2"}});
    ASSERT_EQ(committed.status(), "ok") << committed.body;
    EXPECT_EQ(server.transaction(std::stoll(idOf(reserved)))->additional, "Kasse 2");
}

TEST_F(CardTest, AnotherDeviceCannotCommitOrPrintTheTransaction) {
    const Answer reserved = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    const std::string otherDevice = server.addDevice("1100000002");
    const std::string otherSession = server.openSessionFor(otherDevice);
    // Sent by hand, because commit would append the fixture's own token.
    const Answer answer = client.send("PUT", "transactions/" + idOf(reserved),
                                      {{"state", "store"}, {"token", otherSession}});
    EXPECT_EQ(answer.httpStatus, 403);
    EXPECT_EQ(answer.message(), "Die Transaktion gehört zu einem anderen Gerät.");
    // The refused attempt must leave the reservation usable for its own device. Printing is then
    // tried on a stored transaction, so the other device is refused for its ownership and not for
    // an unfinished booking.
    ASSERT_EQ(commit(idOf(reserved)).status(), "ok");
    const Answer print =
        client.get("transactions/" + idOf(reserved) + "/print", {{"token", otherSession}});
    EXPECT_EQ(print.message(), "Die Transaktion gehört zu einem anderen Gerät.");
}

TEST_F(CardTest, StateSurvivesExportAndImport) {
    const Answer reserved = activate(Demo::fixedInactive, {{"state", "reserve"}, {"user", user}});
    ASSERT_EQ(commit(idOf(reserved)).status(), "ok");
    const std::string saved = server.exportState();

    sim::Options options;
    // Without demo data of its own, what the new simulator holds must come from the import.
    options.demoData = false;
    // Not started, as the checks call its methods directly and need no port.
    sim::VoucherServiceSim restored(options);
    restored.importState(saved);
    EXPECT_EQ(restored.card(Demo::fixedInactive)->balance, 2500);
    EXPECT_EQ(restored.transactions().size(), 1u);
    EXPECT_EQ(restored.receiptText(std::stoll(idOf(reserved))),
              server.receiptText(std::stoll(idOf(reserved))));
    EXPECT_EQ(restored.devices().size(), server.devices().size());
    // Exporting again must give the same text, so nothing may be lost or reordered on the way. A
    // new field that is exported but not imported shows up here if its value differs from the
    // default.
    EXPECT_EQ(restored.exportState(), saved);
}

}  // namespace
