// The till-style amount boxes: digits shifting in from the right, the hint and entry states
// and their colours, the balance offered again, and Enter as the panel's Next button.

#include "workflows/tests/BookingFixture.h"

namespace bookingtest {
namespace {

class MoneyEntry : public BookingTest {
protected:
    // A variable voucher on the sale panel, the box clicked into: empty, in the entry state.
    void SetUp() override {
        BookingTest::SetUp();
        checkCard(Demo::variableInactive);
        ASSERT_EQ(shown(), qs("SalePanel"));
        clickInto(amountBox(create(), "saleAmountBox"));
    }
};

TEST_F(MoneyEntry, BoxStaysInTheEntryStateForTheNextVariableVoucher) {
    type("5");
    click(button(create(), "backButton"));
    checkCard(Demo::variableInactive);
    workflows::AmountBox* box = amountBox(create(), "saleAmountBox");
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), qs("0,00"));
    clickInto(box);
    box->end(false);
    type("5");
    EXPECT_EQ(box->text(), qs("0,05"));
}

TEST_F(BookingTest, HintAndEntryStatesShowTheirColours) {
    checkCard(Demo::fixedActive);
    workflows::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    const QColor windowText = QApplication::palette(box).color(QPalette::Active, QPalette::Text);
    ASSERT_NE(windowText, QColor(128, 128, 128));
    EXPECT_TRUE(box->isHint());
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(box->palette().color(QPalette::Text).rgb(), 8421504u | 0xff000000u);

    clickInto(box);
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), QString()) << "the suggestion gives way to typing";
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), windowText);
}

struct LeaveCase {
    const char* name;
    const char* number;
    const char* typed;
    const char* text;      // after leaving the box
    bool hint;             // after leaving the box
    const char* redeemed;  // the panel's amount to redeem afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavingTheRedeemBox : public BookingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheRedeemBox, OffersTheCardsOfferAgainWhenEmptyOrZero) {
    checkCard(GetParam().number);
    workflows::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    clickInto(box);
    type(GetParam().typed);
    press(Qt::Key_Tab);  // the focus moves on
    EXPECT_NE(focusName(), qs("redeemAmountBox"));
    EXPECT_EQ(box->text(), qs(GetParam().text));
    EXPECT_EQ(box->isHint(), GetParam().hint);
    EXPECT_EQ(redeem().amountText(), qs(GetParam().redeemed));
}

// A fixed voucher offers its balance, any other card zero.
INSTANTIATE_TEST_SUITE_P(
    Table, LeavingTheRedeemBox,
    ::testing::Values(LeaveCase{"Empty", Demo::fixedActive, "", "12,50", true, "12,50"},
                      LeaveCase{"Zero", Demo::fixedActive, "0", "12,50", true, "12,50"},
                      LeaveCase{"Typed", Demo::fixedActive, "500", "5,00", false, "5,00"},
                      LeaveCase{"VariableEmpty", Demo::variableActive, "", "0,00", true, "0,00"},
                      LeaveCase{"VariableZero", Demo::variableActive, "0", "0,00", true, "0,00"},
                      LeaveCase{"StaffEmpty", Demo::staffActive, "", "0,00", true, "0,00"}));

TEST_F(BookingTest, TypedRedeemAmountTakesTheFocusWhenThePanelReturns) {
    checkCard(Demo::fixedActive);
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("500");
    press(Qt::Key_Return);  // Enter in the box redeems
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(state().action, booking::Action::Redemption);
    EXPECT_TRUE(state().amountChosen);
    click(button(user(), "backButton"));
    EXPECT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(focusName(), qs("redeemAmountBox"));
    EXPECT_EQ(amountBox(redeem(), "redeemAmountBox")->cursorPosition(), 4);
}

// What the service does with a redemption without an amount is nobody's promise, so the
// cashier is asked for one and nothing is sent.
TEST_F(BookingTest, RedeemingZeroAsksForAnAmount) {
    checkCard(Demo::variableActive);
    EXPECT_EQ(redeem().amountText(), qs("0,00"));
    click(button(redeem(), "redeemButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Error);
    EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    EXPECT_EQ(prompt.boxes[0].text, qs("Bitte geben Sie den Einlöse-Betrag ein."));
    if (shown() == qs("EmployeeCodePanel")) {
        confirmWith("1234");
    }
    EXPECT_EQ(requests("POST", "cards/1000000000000004/redeem").size(), 0u);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(focusName(), qs("redeemAmountBox")) << "ready for the amount";

    type("300");
    press(Qt::Key_Return);
    confirmWith("1234");
    const auto redemptions = requests("POST", "cards/1000000000000004/redeem");
    ASSERT_EQ(redemptions.size(), 1u);
    EXPECT_EQ(redemptions[0].param("amount"), std::optional<std::string>("3"));
}

TEST_F(BookingTest, TypedZeroAsksForAnAmountToo) {
    checkCard(Demo::fixedActive);
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("0");
    press(Qt::Key_Return);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, qs("Bitte geben Sie den Einlöse-Betrag ein."));
    EXPECT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(requests("POST", "cards/1000000000000002/redeem").size(), 0u);
}

struct OfferCase {
    const char* name;
    const char* number;
    const char* offered;
    const char* resource;  // the card's redemption
    const char* redeemed;  // amount sent by "Einlösen" at once; "" when none may be sent
};

void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

// A redemption with a typed amount left the box in the entry state; the next active card
// still gets the offer of its kind, and "Einlösen" at once books that.
class OfferAfterATypedRedemption : public BookingTest,
                                   public ::testing::WithParamInterface<OfferCase> {
protected:
    void SetUp() override {
        BookingTest::SetUp();
        checkCard(Demo::staffActive);
        clickInto(amountBox(redeem(), "redeemAmountBox"));
        type("100");
        click(button(redeem(), "redeemButton"));
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
        click(button(commit(), "commitButton"));
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
        prompt.boxes.clear();
    }
};

TEST_P(OfferAfterATypedRedemption, OffersTheAmountOfTheCardsKind) {
    const OfferCase& c = GetParam();
    checkCard(c.number);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    workflows::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    EXPECT_EQ(box->text(), qs(c.offered));
    EXPECT_TRUE(box->isHint());
    EXPECT_EQ(redeem().amountText(), qs(c.offered));
    EXPECT_EQ(focusName(), qs("redeemButton"));

    const std::size_t before = requests("POST", c.resource).size();
    click(button(redeem(), "redeemButton"));
    if (shown() == qs("EmployeeCodePanel")) {
        confirmWith("1234");
    }
    auto redemptions = requests("POST", c.resource);
    redemptions.erase(redemptions.begin(), redemptions.begin() + static_cast<long>(before));
    if (*c.redeemed == 0) {
        EXPECT_EQ(redemptions.size(), 0u) << "nothing may redeem the balance";
        ASSERT_EQ(prompt.boxes.size(), 1);
        EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    } else {
        ASSERT_EQ(redemptions.size(), 1u);
        EXPECT_EQ(redemptions[0].param("amount"), std::optional<std::string>(c.redeemed));
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, OfferAfterATypedRedemption,
                         ::testing::Values(OfferCase{"Variable", Demo::variableActive, "0,00",
                                                     "cards/1000000000000004/redeem", ""},
                                           OfferCase{"Staff", Demo::staffActive, "0,00",
                                                     "cards/1000000000000005/redeem", ""},
                                           OfferCase{"Fixed", Demo::fixedActive, "12,50",
                                                     "cards/1000000000000002/redeem", "12.5"}));

struct FaceValueCase {
    const char* name;
    const char* amountBase;  // as the card-info answer writes it
    const char* shown;       // its text form with a decimal comma
};

void PrintTo(const FaceValueCase& c, std::ostream* out) {
    *out << c.name;
}

// A variable sale leaves the sale box in the entry state; the face value of the next fixed
// voucher is still shown as the service gave it, not read as typed cents.
class FaceValueAfterAVariableSale : public BookingTest,
                                    public ::testing::WithParamInterface<FaceValueCase> {};

TEST_P(FaceValueAfterAVariableSale, IsShownAsTheServiceGaveIt) {
    checkCard(Demo::variableInactive);
    clickInto(amountBox(create(), "saleAmountBox"));
    type("750");
    click(button(create(), "sellButton"));
    confirmWith("1234");
    click(button(commit(), "commitButton"));
    ASSERT_EQ(shown(), qs("CardNumberPanel"));

    sim::Fault answer;
    answer.kind = sim::FaultKind::CustomBody;
    answer.body = std::string(R"({"status":"ok","data":{"code":"1000000000000001","type":"fix",)") +
                  R"("is_vario":0,"is_perso":0,"is_test":"false","state":"inactive",)" +
                  R"("amount_base":)" + GetParam().amountBase + "}}";
    injectFault("cards/1000000000000001", answer, "GET");
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    workflows::AmountBox* box = amountBox(create(), "saleAmountBox");
    EXPECT_EQ(box->text(), qs(GetParam().shown));
    EXPECT_TRUE(box->isHint());
    EXPECT_FALSE(box->isEnabled());

    click(button(create(), "sellButton"));
    confirmWith("1234");
    const auto activations = requests("POST", "cards/1000000000000001/activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_FALSE(activations[0].param("varioamount").has_value());
}

INSTANTIATE_TEST_SUITE_P(Answers, FaceValueAfterAVariableSale,
                         ::testing::Values(FaceValueCase{"Number", "25", "25"},
                                           FaceValueCase{"NumberWithDecimal", "25.0", "25"},
                                           FaceValueCase{"Text", "\"25.00\"", "25,00"}));

struct BackCase {
    const char* name;
    const char* number;
    const char* panel;
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << c.name;
}

class BackFromTheAmount : public BookingTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackFromTheAmount, EmptiesTheCardNumberPanel) {
    checkCard(GetParam().number);
    ASSERT_EQ(shown(), qs(GetParam().panel));
    click(shown() == qs("SalePanel") ? button(create(), "backButton")
                                     : button(redeem(), "backButton"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
}

INSTANTIATE_TEST_SUITE_P(Panels, BackFromTheAmount,
                         ::testing::Values(BackCase{"Sale", Demo::fixedInactive, "SalePanel"},
                                           BackCase{"Redeem", Demo::fixedActive, "RedeemPanel"}));

}  // namespace
}  // namespace bookingtest
