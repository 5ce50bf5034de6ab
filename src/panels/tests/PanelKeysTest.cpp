// The booking panels on their own, without the window or a service: the keys of the card
// number boxes and of the till-style amount box, and the requests a panel raises.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

#include "panels/CardNumberPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "panels/tests/PanelControls.h"

namespace {

using paneltest::amountBox;
using paneltest::box;
using paneltest::button;

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Types each character as a key press and release into whatever has the focus.
void type(const QString& text) {
    for (QChar c : text) {
        // Looking up the focus for each character lets one text run across several boxes, as a
        // person's typing or a scan would.
        QTest::keyClick(QApplication::focusWidget(), static_cast<char>(c.unicode()));
    }
}

void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// One panel as a window of its own, active and with the focus where the panel puts it.
template <class PanelType>
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<PanelType>();
        // Runs before the panel is shown and before placeFocus(), whose choice can depend on the
        // state set here: a redeem panel with just a hint puts the focus on its button.
        prepare(*panel);
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        panel->placeFocus();
    }

    // For derived fixtures that need the panel in a certain state; by default it stays as
    // constructed.
    virtual void prepare(PanelType&) {}

    std::unique_ptr<PanelType> panel;
};

// ---- card number panel ----

using CardNumberPanelTest = PanelFixture<panels::CardNumberPanel>;

struct KeysCase {
    const char* name;
    const char* keys;  // typed into whatever has the focus, starting in box 0
    std::array<const char*, 4> boxes;
    const char* focus;
    // Whether the fifth box, which takes a scanned address, is showing afterwards.
    bool captureVisible;
};

void PrintTo(const KeysCase& c, std::ostream* out) {
    *out << c.name;
}

// The panel fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CardNumberKeys : public CardNumberPanelTest,
                       public ::testing::WithParamInterface<KeysCase> {};

TEST_P(CardNumberKeys, FillTheBoxesAndMoveTheFocus) {
    const KeysCase& c = GetParam();
    QSignalSpy next(panel.get(), &panels::CardNumberPanel::nextRequested);
    type(qs(c.keys));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box(*panel, "cardNumberBoxes", i)->text(), qs(c.boxes[i])) << "box " << i;
    }
    EXPECT_EQ(focusName(), qs(c.focus));
    EXPECT_EQ(box(*panel, "cardNumberBoxes", 4)->isVisible(), c.captureVisible);
    // Even a complete number only moves the focus to "Weiter"; the check waits for a key or click
    // there.
    EXPECT_EQ(next.count(), 0);
}

// The capture starts on a lower-case "http" in the first box: "HTTP" stays there as text, and in
// "1234http" the first four digits fill box 0, so "http" lands in box 1 and stays. In "12 3" the
// blank goes as soon as it is typed, so the 3 joins the 12 to make "123".
INSTANTIATE_TEST_SUITE_P(
    Table, CardNumberKeys,
    ::testing::Values(
        KeysCase{"SixteenStraightThrough",
                 "1000000000000001",
                 {"1000", "0000", "0000", "0001"},
                 "nextButton",
                 false},
        KeysCase{"FifteenStayInTheLastBox",
                 "100000000000000",
                 {"1000", "0000", "0000", "000"},
                 "cardNumberBoxes_3",
                 false},
        KeysCase{
            "CapitalHttpIsACardNumber", "HTTP", {"HTTP", "", "", ""}, "cardNumberBoxes_1", false},
        KeysCase{"LeadingBlankDisappears", " 123", {"123", "", "", ""}, "cardNumberBoxes_0", false},
        // Typed one after the other, every blank is at the end when its key is released.
        KeysCase{
            "TrailingBlankDisappears", "12 3", {"123", "", "", ""}, "cardNumberBoxes_0", false},
        KeysCase{"HttpStartsTheCapture", "http", {"", "", "", ""}, "cardNumberBoxes_4", true},
        KeysCase{"ShortAddressStaysInTheCapture",
                 "https://x/1",
                 {"", "", "", ""},
                 "cardNumberBoxes_4",
                 true},
        KeysCase{"HttpInTheSecondBoxIsText",
                 "1234http",
                 {"1234", "http", "", ""},
                 "cardNumberBoxes_2",
                 false}));

TEST_F(CardNumberPanelTest, EnterInTheLastBoxAndWeiterRequestTheCheck) {
    QSignalSpy next(panel.get(), &panels::CardNumberPanel::nextRequested);
    // Fifteen digits leave the last box one short, so the focus stays in it and Enter goes to the
    // box, not to "Weiter".
    type(qs("100000000000000"));
    // The numeric keypad's Enter, as a till sends it: with the keypad flag.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(next.count(), 1);
    // Its repeats, while the key is held, request nothing more.
    for (int i = 0; i < 5; ++i) {
        // The last argument marks the press as an automatic repeat, which QTest::keyClick cannot
        // do, so the event is built and sent by hand.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"),
                         true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    }
    EXPECT_EQ(next.count(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(next.count(), 2);
    QTest::mouseClick(button(*panel, "nextButton"), Qt::LeftButton);
    EXPECT_EQ(next.count(), 3);
    // Enter in another box does not.
    QTest::mouseClick(box(*panel, "cardNumberBoxes", 1), Qt::LeftButton);
    // The click has moved the focus to the second box, where Return must leave the count at 3.
    press(Qt::Key_Return);
    EXPECT_EQ(next.count(), 3);
}

TEST_F(CardNumberPanelTest, AScannedAddressIsReportedOnceAndFillsTheBoxes) {
    QSignalSpy scanned(panel.get(), &panels::CardNumberPanel::addressScanned);
    // The first four characters open the capture box and the rest of the address goes on into it;
    // the report must come once, not with each further character.
    type(qs("https://gs.example.org/c/1000000000000007"));
    ASSERT_EQ(scanned.count(), 1);
    // The spy keeps a list of arguments per signal: the first front() is the first emission, the
    // second its first argument.
    const int index = scanned.front().front().toInt();
    EXPECT_EQ(index, panels::CardNumberPanel::kCaptureBox);
    // The test acts as the signal's receiver here: it has the boxes filled from the reported box
    // and then closes the capture, which hides and empties it.
    panel->fillFromAddress(index);
    EXPECT_EQ(panel->cardNumber(), qs("1000000000000007"));
    panel->closeAddressCapture();
    EXPECT_FALSE(box(*panel, "cardNumberBoxes", 4)->isVisible());
    EXPECT_TRUE(box(*panel, "cardNumberBoxes", 4)->text().isEmpty());
}

TEST_F(CardNumberPanelTest, ClearEmptiesTheFourBoxesOnly) {
    type(qs("12345678"));
    // Written straight into the hidden fifth box, since typing "http" after eight digits would
    // land in the third box as plain text.
    box(*panel, "cardNumberBoxes", 4)->setText(qs("http"));
    panel->clear();
    EXPECT_EQ(panel->cardNumber(), QString());
    EXPECT_EQ(box(*panel, "cardNumberBoxes", 4)->text(), qs("http"));
}

// ---- sale panel's amount box ----

class SaleAmount : public PanelFixture<panels::SalePanel> {
protected:
    // A variable voucher: the box open for the amount, clicked into, in the entry state.
    void prepare(panels::SalePanel& sale) override { sale.askForAmount(); }
    void SetUp() override {
        PanelFixture::SetUp();
        // The base SetUp() leaves the focus on "Verkaufen", so without this click the digits would
        // go to the button.
        QTest::mouseClick(amountBox(*panel, "saleAmountBox"), Qt::LeftButton);
    }
};

// A key of a sequence: a character to type, or a special key.
struct Stroke {
    // Zero means that the stroke is the special key below.
    char character = 0;
    Qt::Key key = Qt::Key_unknown;
};

struct MoneyCase {
    const char* name;
    std::vector<Stroke> strokes;
    // Has to be as long as strokes; the test asserts this before it indexes both with one counter.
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

// Takes the open, clicked-into box from SaleAmount and the strokes from the parameter.
class MoneyEntry : public SaleAmount, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyEntry, ShiftsDigitsInFromTheRight) {
    const MoneyCase& c = GetParam();
    panels::AmountBox* amount = amountBox(*panel, "saleAmountBox");
    ASSERT_EQ(c.strokes.size(), c.texts.size());
    for (std::size_t i = 0; i < c.strokes.size(); ++i) {
        if (c.strokes[i].character != 0) {
            type(QString(QChar(c.strokes[i].character)));
        } else {
            press(c.strokes[i].key);
        }
        EXPECT_EQ(amount->text(), qs(c.texts[i])) << "after stroke " << i;
        // The caret has to be back at the end after each reformatting, or the next digit would go
        // into the middle of the amount.
        EXPECT_EQ(amount->cursorPosition(), amount->text().size()) << "after stroke " << i;
    }
    EXPECT_EQ(panel->amountText(), amount->text());
}

// The digits read as cents: 1, 12, 125 and 1250 show as "0,01", "0,12", "1,25" and "12,50", and
// Backspace takes 1250 back to 125. Letters, minus and comma leave "0,07" as it is, leading zeros
// add nothing, and 123450 shows as "1234,50" without a thousands separator.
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

TEST_F(SaleAmount, PastedTextKeepsItsDigits) {
    // Overwrites the clipboard of the session the test runs in. Of the pasted text the digits 1250
    // count, which give "12,50" again.
    QGuiApplication::clipboard()->setText(qs("12,50 EUR"));
    QTest::keyClick(amountBox(*panel, "saleAmountBox"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panel->amountText(), qs("12,50"));
}

TEST_F(SaleAmount, EnterInTheBoxRequestsTheSale) {
    QSignalSpy sell(panel.get(), &panels::SalePanel::sellRequested);
    type(qs("750"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sell.count(), 1);
    // A held Enter must not request the sale a second time.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"),
                     true);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    EXPECT_EQ(sell.count(), 1);
    EXPECT_EQ(panel->amountText(), qs("7,50"));
}

TEST_F(SaleAmount, AFaceValueIsShownAsGivenAndCannotBeChanged) {
    // Puts the box into the entry state first, where the digits of "25.00" would be read as 2500
    // cents and shown with a comma. The point in the expected text shows that the face value was
    // not reformatted.
    type(qs("5"));
    panel->showFaceValue(qs("25.00"));
    EXPECT_EQ(panel->amountText(), qs("25.00"));
    EXPECT_FALSE(amountBox(*panel, "saleAmountBox")->isEnabled());
    EXPECT_FALSE(button(*panel, "keypadButton")->isEnabled());
}

// ---- redeem panel's offer ----

class RedeemOffer : public PanelFixture<panels::RedeemPanel> {
protected:
    // Set before the panel is shown, so the focus starts on "Einlösen" and the tests have to click
    // into the box.
    void prepare(panels::RedeemPanel& redeem) override { redeem.offerAmount(qs("12,50")); }
};

TEST_F(RedeemOffer, TheOfferIsTheAmountUntilOneIsTyped) {
    EXPECT_EQ(panel->amountText(), qs("12,50"));
    EXPECT_TRUE(amountBox(*panel, "redeemAmountBox")->isHint());
    QTest::mouseClick(amountBox(*panel, "redeemAmountBox"), Qt::LeftButton);
    type(qs("500"));
    // The typed digits replace the offer; added to the 1250 of "12,50" they would give a far
    // larger amount.
    EXPECT_EQ(panel->amountText(), qs("5,00"));
}

TEST_F(RedeemOffer, AnEmptiedBoxOffersItAgainWhenLeft) {
    QTest::mouseClick(amountBox(*panel, "redeemAmountBox"), Qt::LeftButton);
    type(qs("5"));
    press(Qt::Key_Backspace);
    // Moving the focus to the button takes it from the box, and that focus loss is what brings the
    // offer back.
    panel->focusRedeemButton();
    EXPECT_EQ(amountBox(*panel, "redeemAmountBox")->text(), qs("12,50"));
    EXPECT_EQ(panel->amountText(), qs("12,50"));
    EXPECT_TRUE(amountBox(*panel, "redeemAmountBox")->isHint());
}

// ---- employee code panel ----

using EmployeeCodePanelTest = PanelFixture<panels::EmployeeCodePanel>;

TEST_F(EmployeeCodePanelTest, FourCharactersMoveOnToWeiterAndFormTheCode) {
    QSignalSpy next(panel.get(), &panels::EmployeeCodePanel::nextRequested);
    type(qs("A7B9"));
    EXPECT_EQ(focusName(), qs("nextButton"));
    EXPECT_EQ(panel->employeeCode(), qs("A7B9"));
    // A character typed on "Weiter" neither changes the code nor books.
    type(qs("X"));
    EXPECT_EQ(panel->employeeCode(), qs("A7B9"));
    EXPECT_EQ(next.count(), 0);
    // Return on the focused button counts as pressing it, unlike the character before.
    press(Qt::Key_Return);
    EXPECT_EQ(next.count(), 1);
    panel->clear();
    EXPECT_EQ(panel->employeeCode(), QString());
}

}  // namespace
