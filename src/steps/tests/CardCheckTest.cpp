// The card check: where each kind of card leads, what the panels show, and answers that the
// terminal cannot go on with.

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// One demo card and what its check must lead to. Fields that do not apply to the expected panel
// are left empty or false and are not compared.
struct CardCase {
    const char* name;
    const char* number;
    const char* panel;
    const char* type;    // type label of the panel shown
    const char* amount;  // amount box of the panel shown
    // Compared on the sale panel only, for the amount box and the keypad button together; false in
    // a redeem row says nothing about that panel.
    bool amountEnabled;
    bool testMarker;
    const char* balance;  // redeem panel only
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name where
// it would otherwise dump the struct's bytes.
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class CardKinds : public BookingTest, public ::testing::WithParamInterface<CardCase> {};

// Checks one card and compares the panel it opens with the row. The last two checks hold for each
// row: what the booking state keeps of the card, and that a single request was sent.
TEST_P(CardKinds, LeadToTheirPanel) {
    const CardCase& c = GetParam();
    checkCard(c.number);
    // Holds for the inactive staff card too: it goes back to the number panel without any message.
    EXPECT_TRUE(prompt.boxes.isEmpty());
    ASSERT_EQ(shown(), qs(c.panel));
    if (shown() == qs("SalePanel")) {
        EXPECT_EQ(label(create(), "cardTypeLabel")->text(), qs(c.type));
        EXPECT_EQ(amountBox(create(), "saleAmountBox")->text(), qs(c.amount));
        EXPECT_EQ(amountBox(create(), "saleAmountBox")->isEnabled(), c.amountEnabled);
        EXPECT_EQ(button(create(), "keypadButton")->isEnabled(), c.amountEnabled);
        EXPECT_EQ(label(create(), "testCardLabel")->isVisible(), c.testMarker);
        EXPECT_EQ(focusName(), qs("sellButton"));
    } else if (shown() == qs("RedeemPanel")) {
        EXPECT_EQ(label(redeem(), "cardTypeLabel")->text(), qs(c.type));
        EXPECT_EQ(amountBox(redeem(), "redeemAmountBox")->text(), qs(c.amount));
        // The amount is only offered, not entered, yet amountText() below returns it like a typed
        // one. That is how a redemption works without typing.
        EXPECT_TRUE(amountBox(redeem(), "redeemAmountBox")->isHint());
        EXPECT_EQ(label(redeem(), "testCardLabel")->isVisible(), c.testMarker);
        EXPECT_EQ(label(redeem(), "balanceLabel")->text(), qs(c.balance));
        EXPECT_EQ(redeem().amountText(), qs(c.amount));
        EXPECT_EQ(focusName(), qs("redeemButton"));
    } else {
        // Back on the number panel the boxes must be empty and the first one focused, ready for
        // the next card.
        EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
        EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
    }
    // A card that cannot be booked ends the booking: nothing of it is kept.
    EXPECT_EQ(state().card.text(), shown() == qs("CardNumberPanel") ? QString() : qs(c.number));
    EXPECT_EQ(cardRequests(c.number), 1u);
}

// Active fixed vouchers offer their whole balance, such as 12,50 of 12,50. Variable and staff
// cards offer 0,00 although 40,00 and 100,00 are on them. Only the inactive variable voucher lets
// the amount be changed on the sale panel.
INSTANTIATE_TEST_SUITE_P(
    DemoCards, CardKinds,
    ::testing::Values(CardCase{"FixedInactive", Demo::fixedInactive, "SalePanel",
                               "Fester Gutschein", "25,00", false, false, ""},
                      CardCase{"VariableInactive", Demo::variableInactive, "SalePanel",
                               "Variabler Gutschein", "0,00", true, false, ""},
                      CardCase{"TestInactive", Demo::testInactive, "SalePanel", "Fester Gutschein",
                               "10,00", false, true, ""},
                      CardCase{"StaffInactive", Demo::staffInactive, "CardNumberPanel", "", "",
                               false, false, ""},
                      CardCase{"FixedActive", Demo::fixedActive, "RedeemPanel", "Fester Gutschein",
                               "12,50", false, false, "12,50 Euro"},
                      CardCase{"VariableActive", Demo::variableActive, "RedeemPanel",
                               "variable Gutscheinkarte", "0,00", false, false, "40,00 Euro"},
                      CardCase{"StaffActive", Demo::staffActive, "RedeemPanel", "Personalkarte",
                               "0,00", false, false, "100,00 Euro"},
                      CardCase{"TestActive", Demo::testActive, "RedeemPanel", "Fester Gutschein",
                               "10,00", false, true, "10,00 Euro"}));

// A number that has all sixteen characters, so the terminal does ask for it, but that must not
// lead to a booking.
struct RefusedCase {
    const char* name;
    const char* number;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedCard : public BookingTest, public ::testing::WithParamInterface<RefusedCase> {};

// An invalid, a blocked and an unknown card all end in the same text, so the user is not told
// which of the three it was.
TEST_P(RefusedCard, ReturnsToAnEmptyNumberPanelAfterTheMessage) {
    recordPanelAtEachBox();
    checkCard(GetParam().number);
    ASSERT_FALSE(prompt.boxes.isEmpty());
    const auto& box = prompt.boxes.last();
    EXPECT_EQ(box.icon, platform::Prompt::Icon::Error);
    EXPECT_EQ(box.title, qs("Kartennummer ungültig"));
    EXPECT_EQ(box.text,
              qs("Die eingegeben Kartennummer ist ungültig oder die Karte wurde gesperrt."));
    // Here the message comes first and the panel changes afterwards, the reverse of a refused
    // booking. That is why the processing panel is still visible when the box opens.
    EXPECT_EQ(panelsAtBox.last(), qs("ProcessingPanel"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
}

INSTANTIATE_TEST_SUITE_P(Cards, RefusedCard,
                         ::testing::Values(RefusedCase{"Invalid", Demo::invalid},
                                           RefusedCase{"Blocked", Demo::blocked},
                                           RefusedCase{"Unknown", "9999999999999999"}));

// Checks a test card first and a normal one after it, because the same sale panel is used for both
// and could keep the marker.
TEST_F(BookingTest, TestMarkerIsHiddenAgainByTheNextCheck) {
    checkCard(Demo::testInactive);
    ASSERT_TRUE(label(create(), "testCardLabel")->isVisible());
    click(button(create(), "backButton"));
    checkCard(Demo::fixedInactive);
    EXPECT_FALSE(label(create(), "testCardLabel")->isVisible());
    // The redeem panel is not on screen, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the label would show once its panel does.
    EXPECT_FALSE(label(redeem(), "testCardLabel")->isVisibleTo(&redeem()));
}

// An answer to the card check that is valid JSON but lacks something or has it in an unusual form.
struct OddCase {
    const char* name;
    const char* body;
    const char* panel;  // where the check ends
    const char* type;   // sale panel's type label when it ends there
};

void PrintTo(const OddCase& c, std::ostream* out) {
    *out << c.name;
}

class OddAnswer : public BookingTest, public ::testing::WithParamInterface<OddCase> {};

// The processing panel covers the window while a check runs, so an answer the terminal cannot use
// must still end on a panel where work can go on.
TEST_P(OddAnswer, NeverLeavesTheProcessingPanelOnScreen) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = GetParam().body;
    // The star makes the made-up answer apply to any card, so the number typed below does not
    // influence the result.
    injectFault("cards/*", fault);
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs(GetParam().panel));
    if (shown() == qs("CardNumberPanel")) {
        ASSERT_FALSE(prompt.boxes.isEmpty());
        EXPECT_EQ(prompt.boxes.last().title, qs("Kartenprüfung fehlgeschlagen"));
        EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    } else {
        EXPECT_EQ(label(create(), "cardTypeLabel")->text(), qs(GetParam().type));
    }
}

// A null code, base amount or balance ends the check, while a base amount of "0.00" is a valid
// value. In the last two rows is_vario decides the label, not "type", which is "fix" in both: the
// text "1" makes the voucher variable, the JSON value true does not.
INSTANTIATE_TEST_SUITE_P(
    Answers, OddAnswer,
    ::testing::Values(
        OddCase{"UnknownState",
                R"({"status":"ok","data":{"state":"reserved","code":"1000000000000001"}})",
                "CardNumberPanel", ""},
        OddCase{"NoData", R"({"status":"ok","message":"Karte"})", "CardNumberPanel", ""},
        OddCase{"NullCode",
                R"({"status":"ok","data":{"state":"inactive","type":"fix","code":null,)"
                R"("amount_base":"25.00"}})",
                "CardNumberPanel", ""},
        OddCase{"NullAmountBase",
                R"({"status":"ok","data":{"state":"inactive","type":"fix",)"
                R"("code":"1000000000000001","amount_base":null}})",
                "CardNumberPanel", ""},
        OddCase{"NullBalance",
                R"({"status":"ok","data":{"state":"active","type":"fix",)"
                R"("code":"1000000000000001","amount":null}})",
                "CardNumberPanel", ""},
        OddCase{"VarioAsText",
                R"({"status":"ok","data":{"state":"inactive","type":"fix","is_vario":"1",)"
                R"("code":"1000000000000001","amount_base":"0.00"}})",
                "SalePanel", "Variabler Gutschein"},
        OddCase{"VarioAsBoolean",
                R"({"status":"ok","data":{"state":"inactive","type":"fix","is_vario":true,)"
                R"("code":"1000000000000001","amount_base":"25.00"}})",
                "SalePanel", "Fester Gutschein"}));

}  // namespace
}  // namespace bookingtest
