// ShowFrame: which panel shows, where, how big the window gets, what happens to the logo,
// the timers and the focus; the two dot animations and the keep-alive.

#include <QTimer>

#include "input/FrameKeyboard.h"
#include "shell/FrameConnect.h"
#include "shell/LogoArea.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Panel.h"
#include "ui/Twips.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/AmountBox.h"
#include "workflows/FrameCardDetailsFix.h"
#include "workflows/FrameCommit.h"
#include "workflows/FrameCreate.h"
#include "workflows/FrameScan.h"
#include "workflows/FrameUser.h"

namespace shelltest {
namespace {

// Reduces an answer to its status text, so that a test can compare it with "ok" and a failure
// prints the status actually received.
QString text(const service::ServiceAnswer& answer) {
    return answer.value(QStringLiteral("status")).toText();
}

using workflows::Frame;

// One screen height and panel with the layout expected for them. The screen is given in pixels,
// window height and panel top in twips, 15 to the pixel: a top of 2760 twips is 184 pixels down
// and leaves room for the logo, while 140 is the place without it.
struct GeometryCase {
    int screenHeight;
    Frame frame;
    int windowHeightTwips;
    int panelTopTwips;
    bool systemLogoVisible;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.screenHeight << "px " << workflows::frameName(c.frame).toStdString();
}

// WindowTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShowFrameGeometry : public WindowTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ShowFrameGeometry, PlacesThePanelAndSizesTheWindow) {
    const GeometryCase& c = GetParam();
    setting(Key::system, QStringLiteral("12"));
    startWindow(c.screenHeight);
    // Start as the start-up leaves it for system 12: that scheme's logo in place of the default.
    window->logos().setLogoVisible(0, false);
    window->logos().setLogoVisible(12, true);

    window->ShowFrame(c.frame);

    ui::Panel* panel = window->panel(c.frame);
    // Comparing the whole list also proves that no other panel stayed visible.
    EXPECT_EQ(visiblePanels(), QStringList{workflows::frameName(c.frame)});
    EXPECT_EQ(panel->pos(), QPoint(twips::toPixels(120), twips::toPixels(c.panelTopTwips)));
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, c.windowHeightTwips));
    // frameGeometry() is in pixels and includes the window's frame, so the size in twips has to
    // cover title bar and borders too.
    EXPECT_EQ(window->frameGeometry().size(), twips::size(5760, c.windowHeightTwips));
    EXPECT_EQ(window->logos().logo(12)->isVisible(), c.systemLogoVisible);
    EXPECT_FALSE(window->logos().logo(0)->isVisible()) << "the default logo is not touched";
}

// Heights are written as panel height plus surroundings: 520 without the logo, 3280 with it.
// Compactness depends on the screen and not on the panel shown: FrameScan with the logo needs 5415
// + 3280 = 8695 twips and would fit 11520, yet loses the logo at 768 pixels. FrameConnect and
// FrameProcessing keep it even there. At 811 pixels the screen has 12165 twips, 10 short of the
// 12175 that FrameRegister needs.
INSTANTIATE_TEST_SUITE_P(
    Screens, ShowFrameGeometry,
    ::testing::Values(
        // 768 pixels = 11520 twips: lower than 8895 + 3280, so the screen counts as compact.
        GeometryCase{768, Frame::FrameScan, 5415 + 520, 140, false},
        GeometryCase{768, Frame::FrameRegister, 8895 + 520, 140, false},
        GeometryCase{768, Frame::FrameCardDetailsFix, 8115 + 520, 140, false},
        GeometryCase{768, Frame::FrameConnect, 2415 + 3280, 2760, true},
        GeometryCase{768, Frame::FrameProcessing, 2055 + 3280, 2760, true},
        GeometryCase{1080, Frame::FrameScan, 5415 + 3280, 2760, true},
        GeometryCase{1080, Frame::FrameRegister, 8895 + 3280, 2760, true},
        GeometryCase{1080, Frame::FrameCommit, 6615 + 3280, 2760, true},
        GeometryCase{1080, Frame::FrameConnect, 2415 + 3280, 2760, true},
        // 812 pixels = 12180 twips is just high enough for the tallest panel with the logo.
        GeometryCase{812, Frame::FrameRegister, 8895 + 3280, 2760, true},
        GeometryCase{811, Frame::FrameRegister, 8895 + 520, 140, false}));

// No system is set here, so the logo that is hidden for FrameScan and brought back for
// FrameProcessing is number 0. The second step shows that hiding is undone by a later panel.
TEST_F(WindowTest, CompactRulesUseTheDefaultLogoForAnEmptySystem) {
    startWindow(768);
    EXPECT_TRUE(window->compactScreen());
    window->ShowFrame(Frame::FrameScan);
    EXPECT_FALSE(window->logos().logo(0)->isVisible());
    window->ShowFrame(Frame::FrameProcessing);
    EXPECT_TRUE(window->logos().logo(0)->isVisible());
}

TEST_F(WindowTest, ShowingAnyPanelHidesTheKeypad) {
    createWindow();
    window->frameKeyboard->show();
    window->ShowFrame(Frame::FrameScan);
    // isHidden() reads the keypad's own state. isVisible() is also false while a parent is not
    // shown, so it would prove less here.
    EXPECT_TRUE(window->frameKeyboard->isHidden());
    EXPECT_EQ(window->windowSizeTwips().width(), 5760);
}

TEST_F(WindowTest, AnimationTimersRunOnlyWithTheirPanel) {
    createWindow();
    window->ShowFrame(Frame::FrameProcessing);
    EXPECT_TRUE(window->TimerProcessing->isActive());
    EXPECT_FALSE(window->TimerConnect->isActive());
    window->ShowFrame(Frame::FrameConnect);
    EXPECT_FALSE(window->TimerProcessing->isActive());
    EXPECT_TRUE(window->TimerConnect->isActive());
    window->ShowFrame(Frame::FrameScan);
    EXPECT_FALSE(window->TimerProcessing->isActive());
    EXPECT_FALSE(window->TimerConnect->isActive());
    // The keep-alive does not belong to a panel: it has to go on running through all these
    // changes.
    EXPECT_TRUE(window->TimerVendariaKeepAlive->isActive());
}

class FocusTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        startWindow();  // no token: the registration panel
        // The booking workflow enables its buttons when it connects them.
        for (auto* button : window->findChildren<ui::roCommand*>()) {
            // Qt gives no keyboard focus to a disabled widget, so the tests that expect it on a
            // button depend on this.
            button->setEnabled(true);
        }
    }
};

TEST_F(FocusTest, GoesToTheFirstBoxOrTheNextButtonOfThePanel) {
    window->ShowFrame(Frame::FrameScan);
    EXPECT_EQ(focusName(), QStringLiteral("TextScanCode_0"));
    window->ShowFrame(Frame::FrameUser);
    EXPECT_EQ(focusName(), QStringLiteral("TextScanUser_0"));
    window->ShowFrame(Frame::FrameCreate);
    EXPECT_EQ(focusName(), QStringLiteral("roCommandCreateNext"));
}

TEST_F(FocusTest, CommitButtonIsEnabledAgainAndTakesTheFocus) {
    // Disabled on purpose: ShowFrame has to enable the button before focusing it, or the focus
    // would not arrive.
    window->frameCommit->roCommandCommitFinish->setEnabled(false);
    window->ShowFrame(Frame::FrameCommit);
    EXPECT_TRUE(window->frameCommit->roCommandCommitFinish->isEnabled());
    EXPECT_EQ(focusName(), QStringLiteral("roCommandCommitFinish"));
}

TEST_F(FocusTest, RedeemPanelFocusesTheButtonWhileTheAmountIsASuggestion) {
    // As designed: "25,00" in grey.
    window->ShowFrame(Frame::FrameCardDetailsFix);
    EXPECT_EQ(focusName(), QStringLiteral("roCommandCardDetailsFixNext"));
}

TEST_F(FocusTest, RedeemPanelFocusesATypedAmountWithTheCaretAtTheEnd) {
    workflows::AmountBox* box = window->frameCardDetailsFix->TextCardDetailsFixAmount;
    box->setEntry();
    box->setText(QStringLiteral("12,50"));
    // The caret starts at the front, so that position 5, the length of "12,50", can only come from
    // ShowFrame.
    box->setCursorPosition(0);
    window->ShowFrame(Frame::FrameCardDetailsFix);
    EXPECT_EQ(focusName(), QStringLiteral("TextCardDetailsFixAmount"));
    EXPECT_EQ(box->cursorPosition(), 5);
}

// Entry mode alone is not enough to focus the box; it must also hold text. Here the mode is entry
// but the text is empty, so the focus goes to the button as it does for a suggestion.
TEST_F(FocusTest, RedeemPanelFocusesTheButtonForAnEmptyTypedAmount) {
    workflows::AmountBox* box = window->frameCardDetailsFix->TextCardDetailsFixAmount;
    // As the box is left when it gains the focus with a suggestion: emptied, then entry.
    box->setHint();
    box->clear();
    box->setEntry();
    window->ShowFrame(Frame::FrameCardDetailsFix);
    EXPECT_EQ(focusName(), QStringLiteral("roCommandCardDetailsFixNext"));
}

TEST_F(WindowTest, ProcessingDotWalksFivePlacesAndContinuesOnTheNextShow) {
    createWindow();
    window->ShowFrame(Frame::FrameProcessing);
    window->TimerProcessing->stop();  // ticks come from the test
    ui::roLabel* label = window->frameProcessing->LabelProccessingLabel;
    const QString firstLine = QStringLiteral("Daten werden verarbeitet\r\n");
    for (int blanks : {0, 1, 2, 3, 4, 0, 1}) {
        window->TimerProcessing_Timer();
        EXPECT_EQ(label->text(), firstLine + QString(blanks, QLatin1Char(' ')) + QLatin1Char('.'));
    }
    window->ShowFrame(Frame::FrameScan);
    window->ShowFrame(Frame::FrameProcessing);
    // Showing the panel starts the timer again, so it has to be stopped a second time before
    // ticking by hand.
    window->TimerProcessing->stop();
    window->TimerProcessing_Timer();
    // The seven ticks above ended at one blank. Two blanks now mean that the step was kept while
    // the panel was away; a restart would give none.
    EXPECT_EQ(label->text(), firstLine + QStringLiteral("  ."));
}

TEST_F(WindowTest, ProcessingTimerDrivesTheDot) {
    createWindow();
    window->ShowFrame(Frame::FrameProcessing);
    ui::roLabel* label = window->frameProcessing->LabelProccessingLabel;
    // The timer is left running here: qWaitFor runs the event loop, up to two seconds, until the
    // first tick has drawn a dot without blanks.
    EXPECT_TRUE(QTest::qWaitFor(
        [label] { return label->text() == QStringLiteral("Daten werden verarbeitet\r\n."); },
        2000));
}

TEST_F(WindowTest, ConnectingDotWalksBelowTheFirstLine) {
    createWindow();
    window->TimerConnect->stop();  // ticks come from the test
    ui::roLabel* label = window->frameConnect->LabelConnectLabel;
    const QString firstLine =
        QStringLiteral("Verbindung zum Vendaria Portal wird hergestellt.\r\n");
    // Before the first tick the label already ends in a line break. connectingText() keeps the
    // text up to that break, so the first line must survive each tick unchanged.
    EXPECT_EQ(label->text(), firstLine);
    for (int blanks : {0, 1, 2, 3, 4, 0}) {
        window->TimerConnect_Timer();
        EXPECT_EQ(label->text(), firstLine + QString(blanks, QLatin1Char(' ')) + QLatin1Char('.'));
    }
}

TEST_F(ShellTest, KeepAlivePingsTheSessionOnTheTwoHundredFortyFirstTick) {
    enrol();
    createWindow();
    window->TimerVendariaKeepAlive->stop();  // ticks come from the test
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->activated(); }, 10000));
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("FrameScan")});
    // A session as the first card check opens it.
    ASSERT_EQ(text(api().OpenSession()), QStringLiteral("ok"));
    ASSERT_EQ(simulator().openSessions().size(), 1u);

    // Activation and the opening of the session may already have written entries, so the pings are
    // counted from here and not from zero.
    const auto before = journal().size();
    for (int tick = 1; tick <= 240; ++tick) {
        window->TimerVendariaKeepAlive_Timer();
    }
    EXPECT_EQ(journal().size(), before) << "no ping before the 241st tick";
    window->TimerVendariaKeepAlive_Timer();
    const auto after = journal();
    ASSERT_EQ(after.size(), before + 1);
    // rfind() with position 0 can only match at the very start, so this checks that the resource
    // begins with "sessions".
    EXPECT_EQ(after.back().resource.rfind("sessions", 0), 0u) << after.back().resource;

    // After the ping 240 more ticks must stay silent; the next one, the 482nd in all, brings the
    // second ping.
    for (int tick = 1; tick <= 240; ++tick) {
        window->TimerVendariaKeepAlive_Timer();
    }
    EXPECT_EQ(journal().size(), before + 1) << "the count starts again after a ping";
    window->TimerVendariaKeepAlive_Timer();
    EXPECT_EQ(journal().size(), before + 2);
}

}  // namespace
}  // namespace shelltest
