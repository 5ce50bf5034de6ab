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
        ASSERT_EQ(shown(), qs("FrameCreate"));
        clickInto(create().TextCreateAmount);
    }
};

TEST_P(MoneyEntry, ShiftsDigitsInFromTheRight) {
    const MoneyCase& c = GetParam();
    workflows::AmountBox* box = create().TextCreateAmount;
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
    QTest::keyClick(create().TextCreateAmount, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(create().TextCreateAmount->text(), qs("12,50"));
}

TEST_F(MoneyEntry, BoxStaysInTheEntryStateForTheNextVariableVoucher) {
    type("5");
    click(create().roCommandCreateBack);
    checkCard(Demo::variableInactive);
    workflows::AmountBox* box = create().TextCreateAmount;
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), qs("0,00"));
    clickInto(box);
    box->end(false);
    type("5");
    EXPECT_EQ(box->text(), qs("0,05"));
}

TEST_F(BookingTest, HintAndEntryStatesShowTheirColours) {
    checkCard(Demo::fixedActive);
    workflows::AmountBox* box = redeem().TextCardDetailsFixAmount;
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
    const char* typed;
    const char* text;      // after leaving the box
    bool hint;             // after leaving the box
    const char* redeemed;  // redeemAmountText afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavingTheRedeemBox : public BookingTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheRedeemBox, OffersTheBalanceAgainWhenEmptyOrZero) {
    checkCard(Demo::fixedActive);
    workflows::AmountBox* box = redeem().TextCardDetailsFixAmount;
    clickInto(box);
    type(GetParam().typed);
    press(Qt::Key_Tab);  // the focus moves on
    EXPECT_NE(focusName(), qs("TextCardDetailsFixAmount"));
    EXPECT_EQ(box->text(), qs(GetParam().text));
    EXPECT_EQ(box->isHint(), GetParam().hint);
    EXPECT_EQ(state().redeemAmountText, qs(GetParam().redeemed));
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingTheRedeemBox,
                         ::testing::Values(LeaveCase{"Empty", "", "12,50", true, "12,50"},
                                           LeaveCase{"Zero", "0", "12,50", true, "12,50"},
                                           LeaveCase{"Typed", "500", "5,00", false, "5,00"}));

TEST_F(BookingTest, TypedRedeemAmountTakesTheFocusWhenThePanelReturns) {
    checkCard(Demo::fixedActive);
    clickInto(redeem().TextCardDetailsFixAmount);
    type("500");
    press(Qt::Key_Return);  // Enter in the box redeems
    ASSERT_EQ(shown(), qs("FrameUser"));
    EXPECT_EQ(state().actionCode, qs("RedeemCardFix"));
    EXPECT_EQ(state().backTarget, qs("CardDetailsFix"));
    click(user().roCommandUserBack);
    EXPECT_EQ(shown(), qs("FrameCardDetailsFix"));
    EXPECT_EQ(focusName(), qs("TextCardDetailsFixAmount"));
    EXPECT_EQ(redeem().TextCardDetailsFixAmount->cursorPosition(), 4);
}

TEST_F(BookingTest, VariableCardOnTheRedeemPanelBooksNoAmount) {
    checkCard(Demo::variableActive);
    EXPECT_EQ(state().redeemAmountText, qs("0,00"));
    click(redeem().roCommandCardDetailsFixNext);
    confirmWith("1234");
    const auto redemptions = requests("POST", "cards/1000000000000004/redeem");
    ASSERT_EQ(redemptions.size(), 1u);
    EXPECT_FALSE(redemptions[0].param("amount").has_value());
}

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
    click(shown() == qs("FrameCreate") ? create().roCommandCreateBack
                                       : redeem().roCommandDetailBack);
    EXPECT_EQ(shown(), qs("FrameScan"));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("TextScanCode_0"));
}

INSTANTIATE_TEST_SUITE_P(Panels, BackFromTheAmount,
                         ::testing::Values(BackCase{"Sale", Demo::fixedInactive, "FrameCreate"},
                                           BackCase{"Redeem", Demo::fixedActive,
                                                    "FrameCardDetailsFix"}));

}  // namespace
}  // namespace bookingtest
