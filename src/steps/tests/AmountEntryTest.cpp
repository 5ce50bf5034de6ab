// The till-style amount boxes: digits shifting in from the right, the hint and entry states
// and their colours, the balance offered again, and Enter as the panel's Next button.

#include <QAction>
#include <QContextMenuEvent>
#include <optional>
#include <vector>

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// Base for the tests that type into the sale box: each starts with an inactive variable voucher
// checked and the cursor in its empty amount box.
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

// Going back does not return the box to its hint: the next variable voucher finds "0,00" as an
// entry. The 5 typed there counts as five cents, 0,05, and nothing of the first voucher's 5 is
// left in front of it.
TEST_F(MoneyEntry, BoxStaysInTheEntryStateForTheNextVariableVoucher) {
    type("5");
    click(button(create(), "backButton"));
    checkCard(Demo::variableInactive);
    panels::AmountBox* box = amountBox(create(), "saleAmountBox");
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), qs("0,00"));
    clickInto(box);
    type("5");
    EXPECT_EQ(box->text(), qs("0,05"));
}

// ---- Caret and selection: a digit always goes in at the end ----

// Where a click into a box lands: its left edge (the caret before the right-aligned text), its
// middle, its right edge.
enum class Edge { Left, Middle, Right };

// Gives a point at half height, a few pixels inside the border so that the click still hits the
// box. In a box 100 wide, Left is x = 2, Middle 50 and Right 97.
QPoint pointAt(const QWidget& box, Edge edge) {
    const int y = box.height() / 2;
    switch (edge) {
        case Edge::Left:
            return {2, y};
        case Edge::Middle:
            return {box.width() / 2, y};
        case Edge::Right:
            break;
    }
    // Right leaves the switch and lands here, so the function ends in a return for any value.
    return {box.width() - 3, y};
}

void clickAt(QWidget* box, Edge edge) {
    QTest::mouseClick(box, Qt::LeftButton, {}, pointAt(*box, edge));
}

// A second inactive variable voucher next to the demo cards; SetUp() has to add it to the
// simulator before it can be checked.
const char* const kSecondVariable = "2000000000000001";

// The test takes one digit of "50" per click, so a case holds two clicks; a third would reach past
// the end of the digits.
struct ClickCase {
    const char* name;
    std::vector<Edge> clicks;  // one click before each digit of "50"
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the raw bytes of the struct. The same holds for the other PrintTo()
// functions below.
void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

// The review's sequence: a variable voucher sold for 7,50 leaves the sale box in the entry
// state, and the next variable voucher's box shows "0,00" there. Clicked anywhere, it takes
// "50" as 0,50, and 0,50 is what the service is asked to reserve.
class SecondVariableSale : public BookingTest, public ::testing::WithParamInterface<ClickCase> {
protected:
    void SetUp() override {
        BookingTest::SetUp();
        sim::Card card;
        card.number = kSecondVariable;
        card.kind = sim::CardKind::Variable;
        simulator().addCard(card);

        sellVariableVoucher(Demo::variableInactive, "750");
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
        // Proves that the first sale went out as typed: 750 reads 7,50 in the box and travels with
        // a decimal point and no trailing zero, as 7.5.
        ASSERT_EQ(requests("POST", "cards/1000000000000003/activate").at(0).param("varioamount"),
                  std::optional<std::string>("7.5"));
    }
};

TEST_P(SecondVariableSale, ReservesTheAmountTypedWhereverTheBoxWasClicked) {
    checkCard(kSecondVariable);
    ASSERT_EQ(shown(), qs("SalePanel"));
    panels::AmountBox* box = amountBox(create(), "saleAmountBox");
    // The two preconditions of the scenario. If the box came up as a hint, the clicks would empty
    // it and the test would no longer cover the entry state left by the first sale.
    ASSERT_EQ(box->text(), qs("0,00"));
    ASSERT_FALSE(box->isHint());
    const QString digits = qs("50");
    for (std::size_t i = 0; i < GetParam().clicks.size(); ++i) {
        // A click before each digit moves the caret anew. The 5 gives 0,05 and the 0 then has to
        // give 0,50; a digit put in where the left edge was clicked would land in front of the
        // others.
        clickAt(box, GetParam().clicks[i]);
        type(QString(digits.at(static_cast<qsizetype>(i))));
    }
    EXPECT_EQ(box->text(), qs("0,50"));
    click(button(create(), "sellButton"));
    confirmWith("1234");
    // The activation is requested when the employee code is confirmed, so it is already there
    // although the commit button has not been pressed.
    const auto activations =
        requests("POST", std::string("cards/") + kSecondVariable + "/activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].param("varioamount"), std::optional<std::string>("0.5"));
    EXPECT_EQ(shown(), qs("CommitPanel"));
}

// The last case changes the place between the two digits, so that a caret position kept from the
// first click would show as well.
INSTANTIATE_TEST_SUITE_P(Clicks, SecondVariableSale,
                         ::testing::Values(ClickCase{"LeftEdge", {Edge::Left, Edge::Left}},
                                           ClickCase{"Middle", {Edge::Middle, Edge::Middle}},
                                           ClickCase{"RightEdge", {Edge::Right, Edge::Right}},
                                           ClickCase{"LeftThenRight", {Edge::Left, Edge::Right}}));

// A key of a sequence: a character or a key, with its modifiers.
struct Stroke {
    // Decides how strike() reads the stroke: anything but 0 is sent as a character, 0 means that
    // the key counts.
    char character = 0;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The key stays unknown here, as strike() does not look at it once a character is set.
Stroke ch(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {c, Qt::Key_unknown, modifiers};
}
// For keys without a character, such as Home or the arrows, and for shortcuts such as Ctrl+V. The
// 0 makes strike() send the key.
Stroke key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {0, k, modifiers};
}
// A digit on the numeric keypad.
Stroke keypad(char digit) {
    // Qt numbers its digit keys in sequence, so '5' gives Key_0 + 5, which is Key_5. The modifier
    // is what tells the keypad's key from the one in the top row.
    return {0, static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')), Qt::KeypadModifier};
}

// Asks for the focus at each stroke, as a real keyboard would reach it: if a key moved the focus
// away, the following strokes would go to the other widget and the test would notice.
void strike(const Stroke& stroke) {
    QWidget* focus = QApplication::focusWidget();
    if (stroke.character != 0) {
        QTest::keyClick(focus, stroke.character, stroke.modifiers);
    } else {
        QTest::keyClick(focus, stroke.key, stroke.modifiers);
    }
}

// One run of CaretAndSelection: the digits typed first, the strokes after them and the text
// expected at the end. The clipboard is filled in each case, with empty text where nothing is
// pasted.
struct CaretCase {
    const char* name;
    const char* typed;            // typed first
    std::vector<Stroke> strokes;  // then these
    const char* clipboard;        // what a paste takes
    const char* text;             // the box afterwards
};

void PrintTo(const CaretCase& c, std::ostream* out) {
    *out << c.name;
}

// The sale box of a variable voucher, clicked into: wherever the keys put the caret, and
// whatever part they select, a digit is appended; only the whole text selected is replaced.
class CaretAndSelection : public MoneyEntry, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(CaretAndSelection, LeaveTheDigitsAtTheEnd) {
    const CaretCase& c = GetParam();
    // Set before the first key, so that a paste among the strokes finds this case's text and not
    // what an earlier test left there.
    QGuiApplication::clipboard()->setText(qs(c.clipboard));
    type(c.typed);
    for (const Stroke& stroke : c.strokes) {
        strike(stroke);
    }
    panels::AmountBox* box = amountBox(create(), "saleAmountBox");
    EXPECT_EQ(box->text(), qs(c.text));
    // The panel has to report the same amount as the box shows, since that is what a sale would
    // read. The focus check after it makes sure that none of the strokes, such as Up or Left at
    // the start, left the box.
    EXPECT_EQ(create().amountText(), qs(c.text));
    EXPECT_EQ(focusName(), qs("saleAmountBox"));
}

// "125" stands for 1,25, so a 0 appended gives 12,50 wherever the caret is. Backspace takes the
// last digit, 1250 to 125, also from the start or over a partial selection, while Delete after
// Home changes nothing. With the whole text selected, a digit starts afresh (5 gives 0,05),
// Backspace leaves 0,00, and letters change nothing. A paste counts by its digits: "2,50 EUR"
// after a 1 gives 1250, which is 12,50.
INSTANTIATE_TEST_SUITE_P(
    Strokes, CaretAndSelection,
    ::testing::Values(
        CaretCase{"HomeThenDigit", "125", {key(Qt::Key_Home), ch('0')}, "", "12,50"},
        CaretCase{"LeftArrowsThenDigits",
                  "1",
                  {key(Qt::Key_Left), key(Qt::Key_Left), ch('2'), key(Qt::Key_Left), ch('5'),
                   key(Qt::Key_Left), key(Qt::Key_Left), key(Qt::Key_Left), ch('0')},
                  "",
                  "12,50"},
        CaretCase{"HomeRightThenDigit",
                  "125",
                  {key(Qt::Key_Home), key(Qt::Key_Right), ch('0')},
                  "",
                  "12,50"},
        CaretCase{"UpThenDigit", "125", {key(Qt::Key_Up), ch('0')}, "", "12,50"},
        CaretCase{"KeypadDigitsAfterHome",
                  "",
                  {key(Qt::Key_Home), keypad('1'), key(Qt::Key_Home), keypad('2'),
                   key(Qt::Key_Home), keypad('5'), keypad('0')},
                  "",
                  "12,50"},
        CaretCase{
            "BackspaceAfterHome", "1250", {key(Qt::Key_Home), key(Qt::Key_Backspace)}, "", "1,25"},
        CaretCase{"DeleteAfterHome", "1250", {key(Qt::Key_Home), key(Qt::Key_Delete)}, "", "12,50"},
        CaretCase{
            "PartOfTheTextSelected",
            "125",
            {key(Qt::Key_Left, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier), ch('0')},
            "",
            "12,50"},
        CaretCase{"PartSelectedFromTheStart",
                  "125",
                  {key(Qt::Key_Home), key(Qt::Key_Right, Qt::ShiftModifier), ch('0')},
                  "",
                  "12,50"},
        CaretCase{
            "BackspaceOverAPart",
            "1250",
            {key(Qt::Key_Home), key(Qt::Key_Right, Qt::ShiftModifier), key(Qt::Key_Backspace)},
            "",
            "1,25"},
        CaretCase{"WholeTextSelectedThenDigit",
                  "1250",
                  {key(Qt::Key_A, Qt::ControlModifier), ch('5')},
                  "",
                  "0,05"},
        CaretCase{"WholeTextSelectedBackwardsThenDigits",
                  "1250",
                  {key(Qt::Key_Home, Qt::ShiftModifier), ch('7'), ch('5'), ch('0')},
                  "",
                  "7,50"},
        CaretCase{"WholeTextSelectedThenBackspace",
                  "1250",
                  {key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Backspace)},
                  "",
                  "0,00"},
        CaretCase{"WholeTextSelectedThenLetter",
                  "1250",
                  {key(Qt::Key_A, Qt::ControlModifier), ch('a'), ch('-')},
                  "",
                  "12,50"},
        CaretCase{"PasteAfterHome",
                  "1",
                  {key(Qt::Key_Home), key(Qt::Key_V, Qt::ControlModifier)},
                  "2,50 EUR",
                  "12,50"},
        CaretCase{"PasteWithShiftInsertAfterHome",
                  "1",
                  {key(Qt::Key_Home), key(Qt::Key_Insert, Qt::ShiftModifier)},
                  "250",
                  "12,50"},
        CaretCase{"PasteOverTheWholeText",
                  "1250",
                  {key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_V, Qt::ControlModifier)},
                  "7,50",
                  "7,50"},
        CaretCase{"PasteOverAPart",
                  "12",
                  {key(Qt::Key_Home), key(Qt::Key_Right, Qt::ShiftModifier),
                   key(Qt::Key_V, Qt::ControlModifier)},
                  "50",
                  "12,50"}));

// The menu's paste takes the digits as typed, too.
TEST_F(MoneyEntry, PasteFromTheMenuAppendsItsDigits) {
    panels::AmountBox* box = amountBox(create(), "saleAmountBox");
    type("12");
    // Puts the caret at the start, so that a paste at the caret would show: the 50 has to follow
    // the 12.
    press(Qt::Key_Home);
    QGuiApplication::clipboard()->setText(qs("50"));
    const QPoint at = pointAt(*box, Edge::Left);
    // The event goes straight to the box, with the position in its own and in screen coordinates.
    // sendEvent() returns while the menu is still open, which is why it can be picked up as the
    // active popup.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &menuEvent);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    // The paste entry, told by its shortcut.
    const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // The menu's texts carry the shortcut behind a tab, as in "Paste" followed by Ctrl+V.
        // Matching that part keeps the test independent of the label's language.
        if (action->text().endsWith(QLatin1Char('\t') + shortcut)) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // Triggering the action in code does not close the popup, and an open one would catch the
    // input of what follows.
    menu->close();
    EXPECT_EQ(box->text(), qs("12,50"));
}

// After a redemption, the next card's redeem box takes digits at the end however it was
// clicked, and the amount typed is the one redeemed.
TEST_F(BookingTest, RedeemBoxAfterARedemptionTakesDigitsAtTheEnd) {
    checkCard(Demo::staffActive);
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("100");
    // Enter in the box stands for the redeem button and brings up the employee code panel that
    // confirmWith() fills in.
    press(Qt::Key_Return);
    confirmWith("1234");
    click(button(commit(), "commitButton"));
    ASSERT_EQ(shown(), qs("CardNumberPanel"));

    checkCard(Demo::fixedActive);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    panels::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    // The three digits go in after clicks at different places: 0,05, then 0,50, then 5,00.
    clickAt(box, Edge::Right);
    type("5");
    clickAt(box, Edge::Left);
    type("0");
    clickAt(box, Edge::Middle);
    type("0");
    EXPECT_EQ(box->text(), qs("5,00"));
    EXPECT_EQ(redeem().amountText(), qs("5,00"));
    press(Qt::Key_Return);
    confirmWith("1234");
    const auto redemptions = requests("POST", "cards/1000000000000002/redeem");
    // The first redemption was on the staff card and so went to another resource; one request here
    // means that this card was redeemed once.
    ASSERT_EQ(redemptions.size(), 1u);
    EXPECT_EQ(redemptions[0].param("amount"), std::optional<std::string>("5"));
}

TEST_F(BookingTest, HintAndEntryStatesShowTheirColours) {
    checkCard(Demo::fixedActive);
    panels::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    // The normal text colour is taken from the application's palette, not from the box, which
    // shows its hint colour at this moment.
    const QColor windowText = QApplication::palette(box).color(QPalette::Active, QPalette::Text);
    // If the platform's own text colour were this grey, the two states could not be told apart and
    // the checks below would prove nothing.
    ASSERT_NE(windowText, QColor(128, 128, 128));
    EXPECT_TRUE(box->isHint());
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(128, 128, 128));
    // The same grey as one number: 128 * 65536 + 128 * 256 + 128 is 8421504, with full opacity set
    // above it. No colour group is named here, so the palette answers with its current one,
    // whereas the line before asks for the active one.
    EXPECT_EQ(box->palette().color(QPalette::Text).rgb(), 8421504u | 0xff000000u);

    clickInto(box);
    EXPECT_FALSE(box->isHint());
    EXPECT_EQ(box->text(), QString()) << "the suggestion gives way to typing";
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), windowText);
}

// One row per card and entry: what is typed before the focus leaves the redeem box, and what the
// box and the panel say afterwards.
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

// An entry of nothing and an entry of 0 are treated alike on leaving: the card's offer comes back
// as a hint. On the fixed voucher both give 12,50, while a typed 500 stays as the entry 5,00. The
// panel's amount has to follow the box in each case.
TEST_P(LeavingTheRedeemBox, OffersTheCardsOfferAgainWhenEmptyOrZero) {
    checkCard(GetParam().number);
    panels::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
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
    // The focus goes to the box because an amount was typed; a card with its offer untouched has
    // it on the redeem button, as OffersTheAmountOfTheCardsKind checks.
    EXPECT_EQ(focusName(), qs("redeemAmountBox"));
    // "5,00" has four characters, so position 4 is behind the last one, and the typed amount is
    // not left selected.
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
    // If the zero were accepted, the request would go out with the employee code. The booking is
    // driven on in that case, so that the check below would count the wrong redemption instead of
    // missing it.
    if (shown() == qs("EmployeeCodePanel")) {
        confirmWith("1234");
    }
    EXPECT_EQ(requests("POST", "cards/1000000000000004/redeem").size(), 0u);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(focusName(), qs("redeemAmountBox")) << "ready for the amount";

    // Typed without a click into the box, which works because the message left the focus there.
    // 300 is 3,00 and goes out as 3.
    type("300");
    press(Qt::Key_Return);
    confirmWith("1234");
    const auto redemptions = requests("POST", "cards/1000000000000004/redeem");
    ASSERT_EQ(redemptions.size(), 1u);
    EXPECT_EQ(redemptions[0].param("amount"), std::optional<std::string>("3"));
}

// Enter keeps the focus in the box, so the typed zero counts as it stands. It must not turn into
// the voucher's balance of 12,50, as it does when the box is left with Tab.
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

// One card kind after an earlier redemption: the amount its box has to offer and what pressing the
// button at once has to send.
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
        // The redemption before ended with its success message. It is dropped here so that the
        // test counts the messages of its own card.
        prompt.boxes.clear();
    }
};

TEST_P(OfferAfterATypedRedemption, OffersTheAmountOfTheCardsKind) {
    const OfferCase& c = GetParam();
    checkCard(c.number);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    panels::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    EXPECT_EQ(box->text(), qs(c.offered));
    // The box was left as an entry by the redemption in SetUp(), so this checks that an active
    // card turns it back into a hint.
    EXPECT_TRUE(box->isHint());
    EXPECT_EQ(redeem().amountText(), qs(c.offered));
    EXPECT_EQ(focusName(), qs("redeemButton"));

    // The staff card was already redeemed in SetUp(), so its resource has an earlier request,
    // while the other two cards start at none. Counting first keeps that request out of the
    // result.
    const std::size_t before = requests("POST", c.resource).size();
    click(button(redeem(), "redeemButton"));
    if (shown() == qs("EmployeeCodePanel")) {
        confirmWith("1234");
    }
    auto redemptions = requests("POST", c.resource);
    // Drops the requests from before the button was pressed; what remains was caused by this test.
    redemptions.erase(redemptions.begin(), redemptions.begin() + static_cast<long>(before));
    // The first character is the terminator when no amount is expected. The cashier must then have
    // been asked for one, and no request may have gone out.
    if (*c.redeemed == 0) {
        EXPECT_EQ(redemptions.size(), 0u) << "nothing may redeem the balance";
        ASSERT_EQ(prompt.boxes.size(), 1);
        EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    } else {
        ASSERT_EQ(redemptions.size(), 1u);
        EXPECT_EQ(redemptions[0].param("amount"), std::optional<std::string>(c.redeemed));
    }
}

// The variable and the staff card offer zero, so pressing the button at once leads to the message.
// The fixed voucher offers its balance of 12,50 and sends it as 12.5.
INSTANTIATE_TEST_SUITE_P(Cards, OfferAfterATypedRedemption,
                         ::testing::Values(OfferCase{"Variable", Demo::variableActive, "0,00",
                                                     "cards/1000000000000004/redeem", ""},
                                           OfferCase{"Staff", Demo::staffActive, "0,00",
                                                     "cards/1000000000000005/redeem", ""},
                                           OfferCase{"Fixed", Demo::fixedActive, "12,50",
                                                     "cards/1000000000000002/redeem", "12.5"}));

// amountBase goes into the JSON answer as it is, so a number is written bare and a text brings its
// own quotes.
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

// The sale of 7,50 leaves the box as an entry, where digits are read as cents; a face value of 25
// taken that way would show as 0,25. The fixed voucher therefore has to bring its value in as a
// hint, in a disabled box.
TEST_P(FaceValueAfterAVariableSale, IsShownAsTheServiceGaveIt) {
    sellVariableVoucher(Demo::variableInactive, "750");
    ASSERT_EQ(shown(), qs("CardNumberPanel"));

    // Replaces the simulator's card answer by one whose amount_base is written in the form under
    // test; the other fields describe an inactive fixed voucher, which leads to the sale panel.
    sim::Fault answer;
    answer.kind = sim::FaultKind::CustomBody;
    answer.body = std::string(R"({"status":"ok","data":{"code":"1000000000000001","type":"fix",)") +
                  R"("is_vario":0,"is_perso":0,"is_test":"false","state":"inactive",)" +
                  R"("amount_base":)" + GetParam().amountBase + "}}";
    // Bound to GET, the method of the card check, so that the activation, a POST, is not given
    // this body.
    injectFault("cards/1000000000000001", answer, "GET");
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    panels::AmountBox* box = amountBox(create(), "saleAmountBox");
    EXPECT_EQ(box->text(), qs(GetParam().shown));
    EXPECT_TRUE(box->isHint());
    EXPECT_FALSE(box->isEnabled());

    click(button(create(), "sellButton"));
    confirmWith("1234");
    const auto activations = requests("POST", "cards/1000000000000001/activate");
    ASSERT_EQ(activations.size(), 1u);
    // The value of a fixed voucher is already set, so its activation carries no amount at all,
    // neither the 25 shown nor the 7,50 sold before.
    EXPECT_FALSE(activations[0].param("varioamount").has_value());
}

// The two JSON numbers both show as "25", since a number does not keep its written decimals. The
// text "25.00" keeps them and has its point exchanged for a comma.
INSTANTIATE_TEST_SUITE_P(Answers, FaceValueAfterAVariableSale,
                         ::testing::Values(FaceValueCase{"Number", "25", "25"},
                                           FaceValueCase{"NumberWithDecimal", "25.0", "25"},
                                           FaceValueCase{"Text", "\"25.00\"", "25,00"}));

// A card and the amount panel that its check opens.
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
    // Both panels have a button of this name, so the one on the panel now shown has to be picked.
    click(shown() == qs("SalePanel") ? button(create(), "backButton")
                                     : button(redeem(), "backButton"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    // Four empty texts, one for each box of the card number, so a box missing from the list would
    // fail the check as well as one still filled.
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
}

// An inactive voucher is there to be sold, an active one to be redeemed, so the two cards reach
// both amount panels.
INSTANTIATE_TEST_SUITE_P(Panels, BackFromTheAmount,
                         ::testing::Values(BackCase{"Sale", Demo::fixedInactive, "SalePanel"},
                                           BackCase{"Redeem", Demo::fixedActive, "RedeemPanel"}));

}  // namespace
}  // namespace bookingtest
