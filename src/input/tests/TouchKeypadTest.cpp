// The touch keypad in the real main window, driven by mouse clicks on its keys and on the
// panels' keypad buttons: what the keys type, the clear key, the window's size, the focus the
// keypad buttons give, and the opening rule of the "touch" setting.

#include <QImage>
#include <string_view>

#include "input/KeypadIcon.h"
#include "input/KeypadPanel.h"
#include "panels/AmountBox.h"
#include "panels/CardNumberPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/Twips.h"

namespace shelltest {
namespace {

using panels::PanelId;

// The keys in the order they appear, row by row, and what each types.
constexpr int kKeysInRows[] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10};
// Key 0 types "00" and key 10 a single "0", so an index isn't always the digit typed. The clear
// key comes last, and a loop from 0 to kClearKey reaches all twelve keys.
constexpr int kClearKey = 11;

// The usual path through these helpers is to start the window, open the keypad with a panel's
// button and then click keys. The click helpers end with settle, so that an expectation sees
// focus, text and window size after the queued events have run.
class KeypadTest : public ShellTest {
protected:
    // An enrolled terminal after its start-up: CardNumberPanel with the focus in the first box.
    void startOnCardNumberPanel(int screenHeight = 1080) {
        enrol();
        startWindow(screenHeight);
        ASSERT_TRUE(visiblePanels().contains(QStringLiteral("CardNumberPanel")));
    }

    // The keypad shown, and a box of the test's own on the card number panel, holding text
    // with the caret at caret, with the focus.
    QLineEdit* focusedBox(const QString& text = {}, int caret = 0) {
        // Uses a box of its own, since the panel's boxes move the focus on once they hold four
        // characters, which would cut longer texts short. The button click comes first because it
        // gives the focus to one of the panel's boxes.
        click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
        EXPECT_TRUE(keypadShown());
        auto* box = new QLineEdit(panel(QStringLiteral("CardNumberPanel")));
        box->setObjectName(QStringLiteral("testBox"));
        box->setGeometry(10, 10, 200, 30);
        box->show();
        box->setText(text);
        box->setFocus();
        // Set after the text, because setText moves the caret to the end.
        box->setCursorPosition(caret);
        settle();
        EXPECT_EQ(focusName(), QStringLiteral("testBox"));
        return box;
    }

    input::KeypadPanel& keyboard() const { return panel<input::KeypadPanel>("KeypadPanel"); }
    bool keypadShown() const { return keyboard().isVisible(); }
    QLineEdit* scanBox(int i) const {
        return box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", i);
    }
    QLineEdit* userBox(int i) const {
        return box(*panel(QStringLiteral("EmployeeCodePanel")), "employeeCodeBoxes", i);
    }

    // Key index of the keypad, by its objectName.
    ui::ClickableLabel* key(int index) const {
        return paneltest::control<ui::ClickableLabel>(keyboard(),
                                                      QStringLiteral("keypadKeys_%1").arg(index));
    }
    void clickKey(int index) {
        EXPECT_TRUE(key(index)->isVisible()) << "key " << index;
        // QTest hands the press and release to the key widget itself, without a pass through the
        // window system, so two quick calls are two single clicks and not a double click.
        QTest::mouseClick(key(index), Qt::LeftButton);
        settle();
    }
    // Through the window system, which turns the second press into a double click.
    void doubleClickKey(int index) {
        const ui::ClickableLabel* tapped = key(index);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           tapped->mapTo(window.get(), tapped->rect().center()));
        settle();
    }
    // Digits on the keypad's keys, one click each.
    void typeOnKeypad(const QString& digits) {
        for (QChar digit : digits) {
            // A "0" goes to key 10, as key 0 would type two zeros; the other digits match their
            // key's index. "305" clicks keys 3, 10 and 5. The text must hold digits only, as
            // digitValue gives -1 for other characters.
            clickKey(digit == u'0' ? 10 : digit.digitValue());
        }
    }
    void click(QWidget* widget) {
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        settle();
    }
    // Delivers the events already queued, so that focus and layout changes are done before the
    // next check. It does not wait for what arrives later; the tests use qWaitFor for that.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

// ---- The keys ----

TEST_F(KeypadTest, EachKeyTypesItsDigitsAndLeavesTheFocusInTheBox) {
    startOnCardNumberPanel();
    QLineEdit* box = focusedBox();
    for (int index : kKeysInRows) {
        clickKey(index);
        EXPECT_EQ(focusName(), QStringLiteral("testBox")) << "after key " << index;
    }
    // Eleven clicks give twelve characters: 789456123 from the first nine keys, then 00 from key 0
    // and 0 from key 10.
    EXPECT_EQ(box->text(), QStringLiteral("78945612300"
                                          "0"));
}

TEST_F(KeypadTest, TheKeysAndThePanelNeverTakeTheFocus) {
    startOnCardNumberPanel();
    focusedBox();
    for (int index = 0; index <= kClearKey; ++index) {
        EXPECT_EQ(key(index)->focusPolicy(), Qt::NoFocus) << "key " << index;
    }
    click(&keyboard());
    EXPECT_EQ(focusName(), QStringLiteral("testBox"));
}

TEST_F(KeypadTest, ADoubleTapTypesTheKeyTwice) {
    startOnCardNumberPanel();
    QLineEdit* box = focusedBox();
    // Qt delivers the second press of a quick pair as a double click event instead of a plain
    // press, so a key that handled only plain presses would type a single 5 here.
    doubleClickKey(5);
    EXPECT_EQ(box->text(), QStringLiteral("55"));
    doubleClickKey(0);
    EXPECT_EQ(box->text(), QStringLiteral("550000"));
}

TEST_F(KeypadTest, TypesIntoTheFirstCardNumberBox) {
    startOnCardNumberPanel();
    click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
    ASSERT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
    clickKey(1);
    clickKey(2);
    EXPECT_EQ(scanBox(0)->text(), QStringLiteral("12"));
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
    clickKey(0);
    EXPECT_EQ(scanBox(0)->text(), QStringLiteral("1200"));
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_1")) << "the box's own rule moves on";
    // Twelve digits fill the remaining three boxes with 3456, 7890 and 1234. The 0 goes through
    // key 10, and after the last digit the focus leaves the boxes for nextButton.
    typeOnKeypad(QStringLiteral("345678901234"));
    EXPECT_EQ(scanBox(1)->text(), QStringLiteral("3456"));
    EXPECT_EQ(scanBox(3)->text(), QStringLiteral("1234"));
    EXPECT_EQ(focusName(), QStringLiteral("nextButton"));
}

// ---- The clear key ----

struct ClearCase {
    int caret;
    const char* afterOnce;
};

// GoogleTest prints a case's parameter through this function and finds it by argument-dependent
// lookup, so it has to stay in the namespace of ClearCase.
void PrintTo(const ClearCase& c, std::ostream* out) {
    *out << "caret " << c.caret;
}

class ClearKey : public KeypadTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearKey, OnceRemovesTheCharacterBeforeTheCaret) {
    startOnCardNumberPanel();
    QLineEdit* box = focusedBox(QStringLiteral("1234"), GetParam().caret);
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QString::fromLatin1(GetParam().afterOnce));
}

// The second press in a row takes up to four characters on each side of the caret. At caret 0 the
// first press removes nothing and the second takes all of "1234"; at caret 2 the first leaves
// "134" with the caret at 1, and the second takes one on the left and two on the right.
TEST_P(ClearKey, TwiceEmptiesTheBoxFromAnyCaret) {
    startOnCardNumberPanel();
    QLineEdit* box = focusedBox(QStringLiteral("1234"), GetParam().caret);
    clickKey(kClearKey);
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(EveryCaret, ClearKey,
                         ::testing::Values(ClearCase{0, "1234"}, ClearCase{1, "234"},
                                           ClearCase{2, "134"}, ClearCase{3, "124"},
                                           ClearCase{4, "123"}));

TEST_F(KeypadTest, ADigitBetweenTwoClearsMakesTheSecondRemoveOneAgain) {
    startOnCardNumberPanel();
    QLineEdit* box = focusedBox(QStringLiteral("123456789"), 9);
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QStringLiteral("12345678"));
    // The digit ends the run of clears, so the next clear counts as a first one again and removes
    // just the 5.
    clickKey(5);
    EXPECT_EQ(box->text(), QStringLiteral("123456785"));
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QStringLiteral("12345678"));
    // Further clears in a row each take up to four on both sides of the caret.
    box->setCursorPosition(5);
    // This is the second clear in a row, as moving the caret does not end the run. Of "12345678"
    // with the caret at 5 it takes 2345 on the left and 678 on the right.
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    box->setText(QStringLiteral("abcdefghijkl"));
    box->setCursorPosition(6);
    // Setting the text from code does not end the run either: cdef and ghij go, and two characters
    // stay at each end.
    clickKey(kClearKey);
    EXPECT_EQ(box->text(), QStringLiteral("abkl"));
}

// ---- Showing and hiding, and the window's size ----

struct SizeCase {
    int screenHeight;
    int panelWindowHeight;
    int keypadWindowHeight;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.screenHeight << "px screen";
}

class KeypadWindowSize : public KeypadTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(KeypadWindowSize, WidensAndRaisesTheWindowAndGivesTheHeightBack) {
    const SizeCase& c = GetParam();
    startOnCardNumberPanel(c.screenHeight);
    ASSERT_EQ(window->windowSizeTwips(), QSize(5760, c.panelWindowHeight));
    ui::Button* keypadButton = button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton");

    click(keypadButton);
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(window->windowSizeTwips(), QSize(11430, c.keypadWindowHeight));
    // The frame is measured in pixels, so the expected twips are converted; this checks the real
    // window as well as the size it reports.
    EXPECT_EQ(window->frameGeometry().size(), twips::size(11430, c.keypadWindowHeight));
    EXPECT_EQ(keyboard().pos(), QPoint(twips::toPixels(5655), 0));

    click(keypadButton);
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, c.panelWindowHeight));
    EXPECT_EQ(window->frameGeometry().size(), twips::size(5760, c.panelWindowHeight));

    // A second round behaves the same: the saved height is taken anew each time.
    click(keypadButton);
    EXPECT_EQ(window->windowSizeTwips(), QSize(11430, c.keypadWindowHeight));
    click(keypadButton);
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, c.panelWindowHeight));
}

// At 768 the keypad raises the window from 5935 to 7915 twips. At 1080 the height is 8695 before
// and after, so only the width changes there.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeypadWindowSize,
    ::testing::Values(
        // Compact screen: the card number panel without the logo is lower than the keypad.
        SizeCase{768, 5415 + 520, 7395 + 520},
        // With the logo area the window is already higher than the keypad needs.
        SizeCase{1080, 5415 + 3280, 5415 + 3280}));

TEST_F(KeypadTest, ShowPanelHidesTheKeypadAndNarrowsTheWindow) {
    startOnCardNumberPanel(768);
    click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
    ASSERT_TRUE(keypadShown());
    window->showPanel(PanelId::ProcessingPanel);
    EXPECT_FALSE(keypadShown());
    // 2055 + 3280 gives 5335 twips. The second term is 3280 on this low screen too, where the card
    // number panel has 520.
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, 2055 + 3280));
}

// ---- The focus the keypad buttons give ----

// The card number panel focuses the first of boxes 0 to 2 with fewer than four characters, the
// employee code panel the first that is empty; else box 3.
struct FocusCase {
    const char* panel;
    std::array<const char*, 3> texts;
    const char* focus;
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.panel << " \"" << c.texts[0] << "\" \"" << c.texts[1] << "\" \"" << c.texts[2] << '"';
}

class KeypadButtonFocus : public KeypadTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(KeypadButtonFocus, GoesToTheFirstBoxStillToFill) {
    const FocusCase& c = GetParam();
    startOnCardNumberPanel();
    // Compared as a string_view, because == on two char pointers would compare addresses and not
    // text.
    const bool cardNumber = c.panel == std::string_view("CardNumberPanel");
    if (!cardNumber) {
        showPanelNamed(QString::fromLatin1(c.panel));
    }
    for (int i = 0; i < 3; ++i) {
        (cardNumber ? scanBox(i) : userBox(i))->setText(QString::fromLatin1(c.texts[i]));
    }
    click(cardNumber ? button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton")
                     : button(*panel(QStringLiteral("EmployeeCodePanel")), "keypadButton"));
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
}

// The rows also fix the order of the search: with "12", "1234" and "" the answer is box 0, not the
// empty box 2. Five characters in a card number box count as filled, since the rule asks for fewer
// than four; in the employee code panel one character is enough.
INSTANTIATE_TEST_SUITE_P(
    Boxes, KeypadButtonFocus,
    ::testing::Values(FocusCase{"CardNumberPanel", {"", "", ""}, "cardNumberBoxes_0"},
                      FocusCase{"CardNumberPanel", {"12", "1234", ""}, "cardNumberBoxes_0"},
                      FocusCase{"CardNumberPanel", {"1234", "", ""}, "cardNumberBoxes_1"},
                      FocusCase{"CardNumberPanel", {"1234", "1234", "12"}, "cardNumberBoxes_2"},
                      FocusCase{"CardNumberPanel", {"1234", "12345", ""}, "cardNumberBoxes_2"},
                      FocusCase{"CardNumberPanel", {"1234", "1234", "1234"}, "cardNumberBoxes_3"},
                      FocusCase{"EmployeeCodePanel", {"", "", ""}, "employeeCodeBoxes_0"},
                      FocusCase{"EmployeeCodePanel", {"", "2", "3"}, "employeeCodeBoxes_0"},
                      FocusCase{"EmployeeCodePanel", {"1", "", ""}, "employeeCodeBoxes_1"},
                      FocusCase{"EmployeeCodePanel", {"1", "", "3"}, "employeeCodeBoxes_1"},
                      FocusCase{"EmployeeCodePanel", {"1", "2", ""}, "employeeCodeBoxes_2"},
                      FocusCase{"EmployeeCodePanel", {"1", "2", "3"}, "employeeCodeBoxes_3"}));

// The sale and redeem panels, reached by a card number typed on the keypad: the keys append
// their digits to the amount wherever the box was clicked, and the keypad button selects the
// whole amount, so that the next key starts it anew.
struct AmountCase {
    // Decides which panel opens after nextButton. It needs 16 digits, to fill the four boxes and
    // bring the focus to that button.
    const char* cardNumber;
    const char* panel;
};

void PrintTo(const AmountCase& c, std::ostream* out) {
    *out << c.cardNumber << ' ' << c.panel;
}

class AmountButton : public KeypadTest, public ::testing::WithParamInterface<AmountCase> {
protected:
    bool sale() const { return GetParam().panel == std::string_view("SalePanel"); }
    QLineEdit* panelAmountBox() const {
        return sale() ? static_cast<QLineEdit*>(
                            amountBox(*panel(QStringLiteral("SalePanel")), "saleAmountBox"))
                      : amountBox(*panel(QStringLiteral("RedeemPanel")), "redeemAmountBox");
    }
    ui::Button* panelKeypadButton() const {
        return button(sale() ? static_cast<QWidget&>(*panel(QStringLiteral("SalePanel")))
                             : *panel(QStringLiteral("RedeemPanel")),
                      "keypadButton");
    }
};

TEST_P(AmountButton, SelectsTheWholeAmountSoTheNextKeyStartsAnew) {
    const AmountCase& c = GetParam();
    startOnCardNumberPanel();
    click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
    typeOnKeypad(QString::fromLatin1(c.cardNumber));
    ASSERT_EQ(focusName(), QStringLiteral("nextButton"));
    click(button(*panel(QStringLiteral("CardNumberPanel")), "nextButton"));
    // The panel may appear some time after the click, so this waits up to ten seconds while events
    // go on running.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel(QString::fromLatin1(c.panel))->isVisible(); }, 10000));
    EXPECT_FALSE(keypadShown());

    QLineEdit* box = panelAmountBox();
    click(panelKeypadButton());
    ASSERT_TRUE(keypadShown());
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Digits enter from the right as cents: 2, 5, 0 and 0 give 0,02, then 0,25, 2,50 and 25,00.
    typeOnKeypad(QStringLiteral("2500"));
    EXPECT_EQ(box->text(), QStringLiteral("25,00"));

    // This click closes the keypad and the next opens it, and after the opening the whole amount
    // is selected. The 7 then replaces the 25,00 and stands as seven cents.
    click(panelKeypadButton());
    EXPECT_FALSE(keypadShown());
    click(panelKeypadButton());
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("25,00"));
    typeOnKeypad(QStringLiteral("7"));
    EXPECT_EQ(box->text(), QStringLiteral("0,07"));
}

TEST_P(AmountButton, KeysAppendWhereverTheBoxWasClicked) {
    const AmountCase& c = GetParam();
    startOnCardNumberPanel();
    click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
    typeOnKeypad(QString::fromLatin1(c.cardNumber));
    click(button(*panel(QStringLiteral("CardNumberPanel")), "nextButton"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel(QString::fromLatin1(c.panel))->isVisible(); }, 10000));
    QLineEdit* box = panelAmountBox();
    click(panelKeypadButton());
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeOnKeypad(QStringLiteral("2"));
    const int middle = box->height() / 2;
    // Clicks near the left edge, in the middle and near the right edge could put the caret of a
    // plain line edit in different places; here the digits are still appended at the end. From
    // 0,02 the three "00" give 2,00, then 200,00 and 20000,00.
    for (const QPoint at :
         {QPoint(2, middle), QPoint(box->width() / 2, middle), QPoint(box->width() - 3, middle)}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        settle();
        clickKey(0);  // "00"
    }
    EXPECT_EQ(box->text(), QStringLiteral("20000,00"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, middle));
    // The digits typed before make this a first clear, so one zero goes from the end although the
    // click was at the left edge.
    clickKey(kClearKey);  // one Backspace
    EXPECT_EQ(box->text(), QStringLiteral("2000,00"));
}

INSTANTIATE_TEST_SUITE_P(Panels, AmountButton,
                         ::testing::Values(AmountCase{"1000000000000003", "SalePanel"},
                                           AmountCase{"1000000000000004", "RedeemPanel"}));

// ---- The "touch" setting ----

struct TouchCase {
    const char* value;  // nullptr: not set
    bool opens;
};

// A null value gets its own text, because streaming a null char pointer is undefined behaviour.
void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << (c.value ? c.value : "(absent)");
}

class TouchSetting : public KeypadTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchSetting, DecidesWhetherTheFirstBoxOpensTheKeypad) {
    // Written before the window starts, since the first box gets the focus during start-up and the
    // keypad is expected to open then.
    if (GetParam().value != nullptr) {
        setting(Key::touch, QString::fromLatin1(GetParam().value));
    }
    startOnCardNumberPanel();
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
    EXPECT_EQ(keypadShown(), GetParam().opens);
    EXPECT_EQ(window->windowSizeTwips().width(), GetParam().opens ? 11430 : 5760);
}

// Of these values only 1 opens the keypad, with blanks around it ignored; "11" and "yes" leave it
// closed just as a missing setting does.
INSTANTIATE_TEST_SUITE_P(Values, TouchSetting,
                         ::testing::Values(TouchCase{"1", true}, TouchCase{" 1 ", true},
                                           TouchCase{"0", false}, TouchCase{nullptr, false},
                                           TouchCase{"", false}, TouchCase{"11", false},
                                           TouchCase{"yes", false}));

TEST_F(KeypadTest, WithTouchEveryBoxOpensTheKeypadAndShowPanelHidesIt) {
    setting(Key::touch, QStringLiteral("1"));
    startOnCardNumberPanel();
    ASSERT_TRUE(keypadShown());

    window->showPanel(PanelId::ProcessingPanel);
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, 2055 + 3280));

    // The keypad is hidden first and the panel's first box then gets the focus, which opens it; in
    // the other order the keypad would end up closed.
    window->showPanel(PanelId::EmployeeCodePanel);
    EXPECT_EQ(focusName(), QStringLiteral("employeeCodeBoxes_0"));
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(window->windowSizeTwips().width(), 11430);

    window->showPanel(PanelId::CardNumberPanel);
    EXPECT_TRUE(keypadShown()) << "hidden by ShowFrame, opened again by the first box";
}

TEST_F(KeypadTest, WithTouchABoxClickedOpensTheKeypadAtTheBoxToFill) {
    startOnCardNumberPanel();
    ASSERT_FALSE(keypadShown());
    // Changed while the window is up, so the click has to go by the present setting and not by a
    // value kept from start-up.
    setting(Key::touch, QStringLiteral("1"));
    click(scanBox(2));
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
}

TEST_F(KeypadTest, WithTouchTheKeypadButtonClosesAndTheBoxOpensItAgain) {
    setting(Key::touch, QStringLiteral("1"));
    startOnCardNumberPanel(768);
    ASSERT_TRUE(keypadShown());
    // The keypad is shown after this click too: the button closes it and gives the focus to the
    // first box, which opens it again. The window is then at 7395 + 520 = 7915 twips.
    click(button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"));
    EXPECT_TRUE(keypadShown());
    EXPECT_EQ(window->windowSizeTwips(), QSize(11430, 7915));
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
}

TEST_F(KeypadTest, WithoutTouchTheBoxesLeaveTheKeypadClosed) {
    startOnCardNumberPanel();
    click(scanBox(2));
    window->showPanel(PanelId::EmployeeCodePanel);
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(focusName(), QStringLiteral("employeeCodeBoxes_0"));
}

// ---- The keypad buttons' icons ----

TEST_F(KeypadTest, KeypadButtonsCarryTheIconSharpAtTheirSize) {
    startOnCardNumberPanel();
    // The icons are taken straight from the buttons, so the panels needn't be visible, and a start
    // on the card number panel is enough for all four.
    const ui::Button* buttons[] = {
        button(*panel(QStringLiteral("CardNumberPanel")), "keypadButton"),
        button(*panel(QStringLiteral("EmployeeCodePanel")), "keypadButton"),
        button(*panel(QStringLiteral("SalePanel")), "keypadButton"),
        button(*panel(QStringLiteral("RedeemPanel")), "keypadButton")};
    const input::KeypadIconColours colours = input::keypadIconColours(QIcon::Normal);
    for (const ui::Button* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->text().isEmpty());
        const QSize iconSize = button->iconSize();
        EXPECT_GE(iconSize.height(), button->height() / 2);
        EXPECT_LT(iconSize.height(), button->height());
        // A device pixel ratio of 2 asks for twice the pixels in each direction. An icon with only
        // a small bitmap would return fewer, as QIcon does not scale bitmaps up.
        const QImage image = button->icon().pixmap(iconSize, 2.0).toImage();
        EXPECT_EQ(image.size(), iconSize * 2);
        // In a grid of three columns and four rows, 5/6 of the width and 7/8 of the height meet at
        // the centre of the bottom right cell, where the clear key is expected.
        EXPECT_EQ(image.pixel(image.width() * 5 / 6, image.height() * 7 / 8),
                  colours.clearKey.rgba());
    }
}

}  // namespace
}  // namespace shelltest
