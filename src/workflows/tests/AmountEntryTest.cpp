// The till-style amount boxes: digits shifting in from the right, the hint and entry states
// and their colours, the balance offered again, and Enter as the panel's Next button.

#include "workflows/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// A key of a sequence: a character to type, or a special key.
struct Stroke {
    char character = 0;
    Qt::Key key = Qt::Key_unknown;
};

struct MoneyCase {
    const char* name;
    std::vector<Stroke> strokes;
    std::vector<const char*> texts;  // the box's text after each stroke
};

void PrintTo(const MoneyCase& c, std::ostream* out) {
    *out << c.name;
}

Stroke ch(char c) {
    return {c, Qt::Key_unknown};
}
Stroke key(Qt::Key k) {
    return {0, k};
}

class MoneyEntry : public BookingTest, public ::testing::WithParamInterface<MoneyCase> {
protected:
    // A variable voucher on the sale panel, the box clicked into: empty, in the entry state.
    void SetUp() override {
        BookingTest::SetUp();
        checkCard(Demo::variableInactive);
        ASSERT_EQ(shown(), qs("SalePanel"));
        clickInto(create().saleAmountBox);
    }
};

TEST_P(MoneyEntry, ShiftsDigitsInFromTheRight) {
    const MoneyCase& c = GetParam();
    workflows::AmountBox* box = create().saleAmountBox;
    ASSERT_EQ(c.strokes.size(), c.texts.size());
    for (std::size_t i = 0; i < c.strokes.size(); ++i) {
        if (c.strokes[i].character != 0) {
            type(QString(QChar(c.strokes[i].character)));
        } else {
            press(c.strokes[i].key);
        }
        EXPECT_EQ(box->text(), qs(c.texts[i])) << "after stroke " << i;
        EXPECT_EQ(box->cursorPosition(), box->text().size()) << "after stroke " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, MoneyEntry,
    ::testing::Values(
        MoneyCase{
            "Digits", {ch('1'), ch('2'), ch('5'), ch('0')}, {"0,01", "0,12", "1,25", "12,50"}},
        MoneyCase{"Backspace",
                  {ch('1'), ch('2'), ch('5'), ch('0'), key(Qt::Key_Backspace)},
                  {"0,01", "0,12", "1,25", "12,50", "1,25"}},
        MoneyCase{"LetterAndMinusVanish",
                  {ch('7'), ch('a'), ch('-'), ch(',')},
                  {"0,07", "0,07", "0,07", "0,07"}},
        MoneyCase{"LeadingZerosVanish", {ch('0'), ch('0'), ch('5')}, {"0,00", "0,00", "0,05"}},
        MoneyCase{"LargeAmount",
                  {ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('0')},
                  {"0,01", "0,12", "1,23", "12,34", "123,45", "1234,50"}}));

TEST_F(MoneyEntry, PastedTextKeepsItsDigits) {
    QGuiApplication::clipboard()->setText(qs("12,50 EUR"));
    QTest::keyClick(create().saleAmountBox, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(create().saleAmountBox->text(), qs("12,50"));
}

TEST_F(MoneyEntry, BoxStaysInTheEntryStateForTheNextVariableVoucher) {
    type("5");
    click(create().backButton);
    checkCard(Demo::variableInactive);
    workflows::AmountBox* box = create().saleAmountBox;
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), qs("0,00"));
    clickInto(box);
    box->end(false);
    type("5");
    EXPECT_EQ(box->text(), qs("0,05"));
}

TEST_F(BookingTest, HintAndEntryStatesShowTheirColours) {
    checkCard(Demo::fixedActive);
    workflows::AmountBox* box = redeem().redeemAmountBox;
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
    const char* redeemed;  // redeemAmountText afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavingTheRedeemBox : public BookingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheRedeemBox, OffersTheCardsOfferAgainWhenEmptyOrZero) {
    checkCard(GetParam().number);
    workflows::AmountBox* box = redeem().redeemAmountBox;
    clickInto(box);
    type(GetParam().typed);
    press(Qt::Key_Tab);  // the focus moves on
    EXPECT_NE(focusName(), qs("redeemAmountBox"));
    EXPECT_EQ(box->text(), qs(GetParam().text));
    EXPECT_EQ(box->isHint(), GetParam().hint);
    EXPECT_EQ(state().redeemAmountText, qs(GetParam().redeemed));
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
    clickInto(redeem().redeemAmountBox);
    type("500");
    press(Qt::Key_Return);  // Enter in the box redeems
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(state().actionCode, qs("RedeemCardFix"));
    EXPECT_EQ(state().backTarget, qs("CardDetailsFix"));
    click(user().backButton);
    EXPECT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(focusName(), qs("redeemAmountBox"));
    EXPECT_EQ(redeem().redeemAmountBox->cursorPosition(), 4);
}

// What the service does with a redemption without an amount is nobody's promise, so the
// cashier is asked for one and nothing is sent.
TEST_F(BookingTest, RedeemingZeroAsksForAnAmount) {
    checkCard(Demo::variableActive);
    EXPECT_EQ(state().redeemAmountText, qs("0,00"));
    click(redeem().redeemButton);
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
    clickInto(redeem().redeemAmountBox);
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
        clickInto(redeem().redeemAmountBox);
        type("100");
        click(redeem().redeemButton);
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
        click(commit().commitButton);
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
        prompt.boxes.clear();
    }
};

TEST_P(OfferAfterATypedRedemption, OffersTheAmountOfTheCardsKind) {
    const OfferCase& c = GetParam();
    checkCard(c.number);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    workflows::AmountBox* box = redeem().redeemAmountBox;
    EXPECT_EQ(box->text(), qs(c.offered));
    EXPECT_TRUE(box->isHint());
    EXPECT_EQ(state().redeemAmountText, qs(c.offered));
    EXPECT_EQ(focusName(), qs("redeemButton"));

    const std::size_t before = requests("POST", c.resource).size();
    click(redeem().redeemButton);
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
    clickInto(create().saleAmountBox);
    type("750");
    click(create().sellButton);
    confirmWith("1234");
    click(commit().commitButton);
    ASSERT_EQ(shown(), qs("CardNumberPanel"));

    sim::Fault answer;
    answer.kind = sim::FaultKind::CustomBody;
    answer.body = std::string(R"({"status":"ok","data":{"code":"1000000000000001","type":"fix",)") +
                  R"("is_vario":0,"is_perso":0,"is_test":"false","state":"inactive",)" +
                  R"("amount_base":)" + GetParam().amountBase + "}}";
    injectFault("cards/1000000000000001", answer, "GET");
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    workflows::AmountBox* box = create().saleAmountBox;
    EXPECT_EQ(box->text(), qs(GetParam().shown));
    EXPECT_TRUE(box->isHint());
    EXPECT_FALSE(box->isEnabled());

    click(create().sellButton);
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
    click(shown() == qs("SalePanel") ? create().backButton : redeem().backButton);
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
}

INSTANTIATE_TEST_SUITE_P(Panels, BackFromTheAmount,
                         ::testing::Values(BackCase{"Sale", Demo::fixedInactive, "SalePanel"},
                                           BackCase{"Redeem", Demo::fixedActive, "RedeemPanel"}));

}  // namespace
}  // namespace bookingtest
