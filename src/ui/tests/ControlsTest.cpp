// The command button and label of the window design, driven by real mouse and key events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace {

// Gives each test a fresh, active window holding one button and one label. Adding them to the
// layout makes them children of m_window, which deletes them when the fixture goes, so the raw
// pointers own nothing.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&m_window);
        button = new ui::Button(QStringLiteral("testButton"), QStringLiteral("Weiter"));
        // The caption holds tags, so a label that interpreted rich text would differ from one that
        // shows plain text.
        label = new ui::ClickableLabel(QStringLiteral("testLabel"), QStringLiteral("<b>7</b>"));
        layout->addWidget(button);
        layout->addWidget(label);
        m_window.show();
        m_window.activateWindow();
        // Keyboard focus needs an active window. If activation times out, the fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    ui::Button* button = nullptr;
    ui::ClickableLabel* label = nullptr;

private:
    QWidget m_window;
};

TEST_F(Controls, ButtonKeepsItsNameAndText) {
    EXPECT_EQ(button->objectName(), QStringLiteral("testButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Weiter"));
}

TEST_F(Controls, ButtonClicksByMouseAndByEnterReturnAndSpace) {
    QSignalSpy clicks(button, &ui::Button::activated);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Space);
    // The spy is not emptied in between, so this is a running total: one mouse click plus Return,
    // Enter and Space.
    EXPECT_EQ(clicks.count(), 4);
    QTest::keyClick(button, Qt::Key_A);
    // A letter key must leave the total at 4.
    EXPECT_EQ(clicks.count(), 4);
}

// Return and Enter as the keyboard delivers them to the focused button: the keypad's Enter
// carries the keypad modifier, and a held key repeats its press (flagged as auto-repeat).
struct EnterCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    // Number of activations expected from one press and release.
    int clicks;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const EnterCase& c, std::ostream* out) {
    *out << c.name;
}

// Controls already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ButtonEnter : public Controls, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(ButtonEnter, ClicksOnlyForAFreshPlainPress) {
    const EnterCase& c = GetParam();
    QSignalSpy clicks(button, &ui::Button::activated);
    button->setFocus();
    // simulateEvent is used because keyClick offers no way to set the auto-repeat flag. The second
    // argument selects press (true) or release (false).
    QTest::simulateEvent(button, true, c.key, c.modifiers, QStringLiteral("\r"), c.autoRepeat);
    QTest::simulateEvent(button, false, c.key, c.modifiers, QStringLiteral("\r"), c.autoRepeat);
    EXPECT_EQ(clicks.count(), c.clicks);
}

// The keypad modifier alone still counts as a plain press, while Ctrl or Shift suppresses the
// click. ShiftKeypadEnter combines both flags, so a check that merely looks for the keypad flag
// would fail it. The repeat cases use the same keys as the clicking ones and differ only in the
// flag.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonEnter,
    ::testing::Values(EnterCase{"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
                      EnterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
                      EnterCase{"EnterWithoutKeypadFlag", Qt::Key_Enter, Qt::NoModifier, false, 1},
                      EnterCase{"HeldReturnRepeat", Qt::Key_Return, Qt::NoModifier, true, 0},
                      EnterCase{"HeldKeypadEnterRepeat", Qt::Key_Enter, Qt::KeypadModifier, true,
                                0},
                      EnterCase{"CtrlReturn", Qt::Key_Return, Qt::ControlModifier, false, 0},
                      EnterCase{"ShiftKeypadEnter", Qt::Key_Enter,
                                Qt::ShiftModifier | Qt::KeypadModifier, false, 0}));

TEST_F(Controls, DisabledButtonDoesNotClick) {
    QSignalSpy clicks(button, &ui::Button::activated);
    // A disabled widget drops mouse events, so the spy must stay empty.
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(Controls, ButtonReportsDoubleClicks) {
    QSignalSpy doubleClicks(button, &ui::Button::doubleClicked);
    QTest::mouseDClick(button, Qt::LeftButton);
    // The gesture contains two presses but must be reported once.
    EXPECT_EQ(doubleClicks.count(), 1);
}

TEST_F(Controls, LabelShowsItsTextAsPlainText) {
    EXPECT_EQ(label->text(), QStringLiteral("<b>7</b>"));
    // text() returns the raw string in either format, so this check is the one that proves the
    // tags are not interpreted.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(Controls, LabelClicksWithoutTakingTheFocus) {
    // The focus is parked on the button first, so the last expectation can tell whether a click on
    // the label moved it.
    button->setFocus();
    QSignalSpy clicks(label, &ui::ClickableLabel::activated);
    QSignalSpy doubleClicks(label, &ui::ClickableLabel::doubleClicked);
    QTest::mouseClick(label, Qt::LeftButton);
    // Checked before the double click, which brings presses of its own.
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(Controls, LabelClickNeedsPressAndReleaseInside) {
    QSignalSpy clicks(label, &ui::ClickableLabel::activated);
    QTest::mousePress(label, Qt::LeftButton);
    // The label's area starts at (0, 0), so (-5, -5) lies outside it: the press was inside, the
    // release is not.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(clicks.count(), 0);
    // Press and release are both inside here, so only the wrong button can stop the click.
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
