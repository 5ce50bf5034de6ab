// showPanel: which panel shows, where, how big the window gets, what happens to the logo,
// the timers and the focus; the two dot animations and the keep-alive.

#include <QTimer>

#include "input/KeypadPanel.h"
#include "panels/AmountBox.h"
#include "panels/CardNumberPanel.h"
#include "panels/CommitPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "shell/LogoArea.h"
#include "shell/StatusPanels.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/Panel.h"
#include "ui/Twips.h"

namespace shelltest {
namespace {

// Picks the status out of a service answer as plain text; the keep-alive test uses it to make sure
// that its session was really opened.
QString text(const service::ServiceAnswer& answer) {
    return answer.value(QStringLiteral("status")).toText();
}

using panels::PanelId;

// The panel is held by name, which serves for showing it, for finding it and for the list of
// visible panels. The screen height is in pixels, the other two measures in twips at 15 to the
// pixel, so 768 becomes 11520.
struct GeometryCase {
    int screenHeight;
    const char* panel;
    int windowHeightTwips;
    int panelTopTwips;
    bool systemLogoVisible;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.screenHeight << "px " << c.panel;
}

// The fixture comes from WindowTest and only the parameter access from WithParamInterface, since a
// test class may have just one Test base.
class ShowPanelGeometry : public WindowTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ShowPanelGeometry, PlacesThePanelAndSizesTheWindow) {
    const GeometryCase& c = GetParam();
    setting(Key::system, QStringLiteral("12"));
    startWindow(c.screenHeight);
    // Start as the start-up leaves it for system 12: that scheme's logo in place of the default.
    window->logos().setLogoVisible(0, false);
    window->logos().setLogoVisible(12, true);

    showPanelNamed(QString::fromLatin1(c.panel));

    const ui::Panel* shown = panel(QString::fromLatin1(c.panel));
    // A list with exactly one name: the panel shown before must have been hidden as well.
    EXPECT_EQ(visiblePanels(), QStringList{QString::fromLatin1(c.panel)});
    EXPECT_EQ(shown->pos(), QPoint(twips::toPixels(120), twips::toPixels(c.panelTopTwips)));
    EXPECT_EQ(window->windowSizeTwips(), QSize(5760, c.windowHeightTwips));
    // The same size once more, now in pixels and as Qt measures it with the window's frame. A size
    // set for the inner area alone would come out too large on a desktop that draws a title bar.
    EXPECT_EQ(window->frameGeometry().size(), twips::size(5760, c.windowHeightTwips));
    // isVisible() also needs every parent up to the window to be shown, so this check works only
    // on a window that is really open.
    EXPECT_EQ(window->logos().logo(12)->isVisible(), c.systemLogoVisible);
    EXPECT_FALSE(window->logos().logo(0)->isVisible()) << "the default logo is not touched";
}

// The first summand is the panel's own height, the second what the window adds: 520 in the compact
// layout, 3280 with the logo. ConnectPanel and ProcessingPanel keep the logo on a compact screen,
// the others lose it even where they would fit, as CardNumberPanel would with 8695 of 11520 twips.
// The limit is 8895 + 3280 = 12175 twips: 812 pixels give 12180 and pass, 811 give 12165 and do
// not.
INSTANTIATE_TEST_SUITE_P(
    Screens, ShowPanelGeometry,
    ::testing::Values(
        // 768 pixels = 11520 twips: lower than 8895 + 3280, so the screen counts as compact.
        GeometryCase{768, "CardNumberPanel", 5415 + 520, 140, false},
        GeometryCase{768, "RegistrationPanel", 8895 + 520, 140, false},
        GeometryCase{768, "RedeemPanel", 8115 + 520, 140, false},
        GeometryCase{768, "ConnectPanel", 2415 + 3280, 2760, true},
        GeometryCase{768, "ProcessingPanel", 2055 + 3280, 2760, true},
        GeometryCase{1080, "CardNumberPanel", 5415 + 3280, 2760, true},
        GeometryCase{1080, "RegistrationPanel", 8895 + 3280, 2760, true},
        GeometryCase{1080, "CommitPanel", 6615 + 3280, 2760, true},
        GeometryCase{1080, "ConnectPanel", 2415 + 3280, 2760, true},
        // 812 pixels = 12180 twips is just high enough for the tallest panel with the logo.
        GeometryCase{812, "RegistrationPanel", 8895 + 3280, 2760, true},
        GeometryCase{811, "RegistrationPanel", 8895 + 520, 140, false}));

// With no system stored, the compact rules must act on logo 0. The order of the two panels
// matters: the first hides the logo, so the second has to bring it back.
TEST_F(WindowTest, CompactRulesUseTheDefaultLogoForAnEmptySystem) {
    startWindow(768);
    EXPECT_TRUE(window->compactScreen());
    window->showPanel(PanelId::CardNumberPanel);
    EXPECT_FALSE(window->logos().logo(0)->isVisible());
    window->showPanel(PanelId::ProcessingPanel);
    EXPECT_TRUE(window->logos().logo(0)->isVisible());
}

TEST_F(WindowTest, ShowingAnyPanelHidesTheKeypad) {
    createWindow();
    panel(QStringLiteral("KeypadPanel"))->show();
    window->showPanel(PanelId::CardNumberPanel);
    // Asks for the keypad's own hidden state, because isVisible() would also be false if merely
    // the window around it were not shown.
    EXPECT_TRUE(panel(QStringLiteral("KeypadPanel"))->isHidden());
    EXPECT_EQ(window->windowSizeTwips().width(), 5760);
}

TEST_F(WindowTest, AnimationTimersRunOnlyWithTheirPanel) {
    createWindow();
    window->showPanel(PanelId::ProcessingPanel);
    EXPECT_TRUE(timer("processingTimer")->isActive());
    EXPECT_FALSE(timer("connectTimer")->isActive());
    // This panel is shown through its own method, which has to stop the processing timer and start
    // the connect timer just as a change by showPanel() would.
    window->showConnectPanel();
    EXPECT_FALSE(timer("processingTimer")->isActive());
    EXPECT_TRUE(timer("connectTimer")->isActive());
    window->showPanel(PanelId::CardNumberPanel);
    EXPECT_FALSE(timer("processingTimer")->isActive());
    EXPECT_FALSE(timer("connectTimer")->isActive());
    EXPECT_TRUE(timer("keepAliveTimer")->isActive());
}

// Opens the window for the focus tests and enables its buttons, since Qt passes no focus to a
// disabled widget. The base SetUp() has to run first, as the override replaces it.
class FocusTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        startWindow();  // no token: the registration panel
        // The booking workflow enables its buttons when it connects them.
        for (auto* button : window->findChildren<ui::Button*>()) {
            button->setEnabled(true);
        }
    }
};

TEST_F(FocusTest, GoesToTheFirstBoxOrTheNextButtonOfThePanel) {
    window->showPanel(PanelId::CardNumberPanel);
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
    window->showPanel(PanelId::EmployeeCodePanel);
    EXPECT_EQ(focusName(), QStringLiteral("employeeCodeBoxes_0"));
    window->showPanel(PanelId::SalePanel);
    EXPECT_EQ(focusName(), QStringLiteral("sellButton"));
}

TEST_F(FocusTest, CommitButtonIsEnabledAgainAndTakesTheFocus) {
    // Puts the button in the state the test is about: if showPanel() focused it without enabling
    // it first, the focus would go astray.
    button(*panel(QStringLiteral("CommitPanel")), "commitButton")->setEnabled(false);
    window->showPanel(PanelId::CommitPanel);
    EXPECT_TRUE(button(*panel(QStringLiteral("CommitPanel")), "commitButton")->isEnabled());
    EXPECT_EQ(focusName(), QStringLiteral("commitButton"));
}

TEST_F(FocusTest, RedeemPanelFocusesTheButtonWhileTheAmountIsASuggestion) {
    // As designed: "25,00" in grey.
    window->showPanel(PanelId::RedeemPanel);
    EXPECT_EQ(focusName(), QStringLiteral("redeemButton"));
}

TEST_F(FocusTest, RedeemPanelFocusesATypedAmountWithTheCaretAtTheEnd) {
    panels::AmountBox* box = amountBox(*panel(QStringLiteral("RedeemPanel")), "redeemAmountBox");
    // The box tells a suggestion from an amount typed by the user by its mode and not by its text,
    // so entry mode is set along with the amount.
    box->setEntry();
    box->setText(QStringLiteral("12,50"));
    // Moved away from the end first; otherwise a caret at 5, behind the last character of "12,50",
    // would prove nothing.
    box->setCursorPosition(0);
    window->showPanel(PanelId::RedeemPanel);
    EXPECT_EQ(focusName(), QStringLiteral("redeemAmountBox"));
    EXPECT_EQ(box->cursorPosition(), 5);
}

// The third case beside suggestion and typed amount: entry mode with no text. There is nothing to
// correct in the box, so the button gets the focus.
TEST_F(FocusTest, RedeemPanelFocusesTheButtonForAnEmptyTypedAmount) {
    panels::AmountBox* box = amountBox(*panel(QStringLiteral("RedeemPanel")), "redeemAmountBox");
    // As the box is left when it gains the focus with a suggestion: emptied, then entry.
    box->setHint();
    box->clear();
    box->setEntry();
    window->showPanel(PanelId::RedeemPanel);
    EXPECT_EQ(focusName(), QStringLiteral("redeemButton"));
}

TEST_F(WindowTest, ProcessingDotWalksFivePlacesAndContinuesOnTheNextShow) {
    createWindow();
    window->showPanel(PanelId::ProcessingPanel);
    // A tick of the running timer would move the dot between two checks, so the test calls the
    // slot itself.
    timer("processingTimer")->stop();  // ticks come from the test
    ui::ClickableLabel* label =
        paneltest::label(*panel(QStringLiteral("ProcessingPanel")), "processingLabel");
    const QString firstLine = QStringLiteral("Daten werden verarbeitet\r\n");
    for (int blanks : {0, 1, 2, 3, 4, 0, 1}) {
        window->onProcessingTick();
        EXPECT_EQ(label->text(), firstLine + QString(blanks, QLatin1Char(' ')) + QLatin1Char('.'));
    }
    window->showPanel(PanelId::CardNumberPanel);
    window->showPanel(PanelId::ProcessingPanel);
    timer("processingTimer")->stop();
    window->onProcessingTick();
    // The loop stopped after step 1, so this tick draws step 2. The animation belongs to the
    // window and is not reset when its panel is shown again.
    EXPECT_EQ(label->text(), firstLine + QStringLiteral("  ."));
}

TEST_F(WindowTest, ProcessingTimerDrivesTheDot) {
    createWindow();
    window->showPanel(PanelId::ProcessingPanel);
    ui::ClickableLabel* label =
        paneltest::label(*panel(QStringLiteral("ProcessingPanel")), "processingLabel");
    // Proves that the timer is connected to the slot, which the tests calling it directly cannot.
    // The wait ends as soon as the text matches and fails after two seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [label] { return label->text() == QStringLiteral("Daten werden verarbeitet\r\n."); },
        2000));
}

TEST_F(WindowTest, ConnectingDotWalksBelowTheFirstLine) {
    createWindow();
    timer("connectTimer")->stop();  // ticks come from the test
    ui::ClickableLabel* label =
        paneltest::label(*panel(QStringLiteral("ConnectPanel")), "connectingLabel");
    const QString firstLine =
        QStringLiteral("Verbindung zum Vendaria Portal wird hergestellt.\r\n");
    // The designed text has its line break but no dot yet. That break matters: without a line feed
    // connectingText() would drop the whole sentence and leave only the dot.
    EXPECT_EQ(label->text(), firstLine);
    for (int blanks : {0, 1, 2, 3, 4, 0}) {
        window->onConnectTick();
        EXPECT_EQ(label->text(), firstLine + QString(blanks, QLatin1Char(' ')) + QLatin1Char('.'));
    }
}

TEST_F(ShellTest, KeepAlivePingsTheSessionOnTheTwoHundredFortyFirstTick) {
    enrol();
    createWindow();
    timer("keepAliveTimer")->stop();  // ticks come from the test
    window->show();
    // The steps below need a window that has finished its activation, so the test stops here if
    // that takes longer than ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->activated(); }, 10000));
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    // A session as the first card check opens it.
    ASSERT_EQ(text(api().openSession()), QStringLiteral("ok"));
    ASSERT_EQ(simulator().openSessions().size(), 1u);

    // Only the growth of the journal counts, since starting up and opening the session may have
    // left entries of their own.
    const auto before = journal().size();
    for (int tick = 1; tick <= 240; ++tick) {
        window->onKeepAliveTick();
    }
    EXPECT_EQ(journal().size(), before) << "no ping before the 241st tick";
    window->onKeepAliveTick();
    const auto after = journal();
    // Stops the test if no entry was added, so that back() below surely looks at the ping.
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back().resource.rfind("sessions", 0), 0u) << after.back().resource;

    for (int tick = 1; tick <= 240; ++tick) {
        window->onKeepAliveTick();
    }
    EXPECT_EQ(journal().size(), before + 1) << "the count starts again after a ping";
    // The second ping comes 241 ticks after the first, not 240, because the tick that pings sets
    // the count back to 0.
    window->onKeepAliveTick();
    EXPECT_EQ(journal().size(), before + 2);
}

}  // namespace
}  // namespace shelltest
