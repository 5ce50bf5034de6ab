// The window as designed: its panels with their sizes, the controls with their texts, the
// logos, the timers and the window's own properties.

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/KeypadPanel.h"
#include "shell/LogoArea.h"
#include "shell/tests/ShellFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/Panel.h"

namespace shelltest {
namespace {

// The design measures in twips, 15 to a pixel: a control's size or place in pixels, given
// back in twips. The sizes below are the design's own numbers, not the code's.
constexpr int kTwipsPerPixel = 15;

// Tests convert pixels to twips and not the other way, because multiplying by 15 is exact while
// dividing may leave a remainder.
int inTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Within half a pixel of the design's twips.
::testing::AssertionResult nearTwips(int pixels, int designTwips) {
    // Both sides are doubled to stay in whole numbers, as half a pixel is 7.5 twips. For a design
    // size of 1750, 117 pixels are 1755 twips, and 5 * 2 = 10 passes; 116 pixels are 1740 twips,
    // and 10 * 2 = 20 fails.
    if (std::abs(inTwips(pixels) - designTwips) * 2 <= kTwipsPerPixel) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << pixels << " pixels are " << inTwips(pixels) << " twips, not " << designTwips;
}

// The panel sizes are compared without tolerance, so they have to be multiples of 15: a width of
// 5655 is 377 pixels, and a height of 8895 is 593.
struct PanelCase {
    const char* name;
    int widthTwips;
    int heightTwips;
};

// Used by GoogleTest to show the parameter of a failed case; it has to stay in the namespace of
// PanelCase to be found.
void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.name;
}

// Two tests are written against this fixture, so each row of the panel list runs twice: once in a
// window just created and once in a window started with that panel shown.
class PanelTable : public WindowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTable, PanelHasItsDesignSizeAndIsFlatAndWhite) {
    createWindow();
    const ui::Panel* designed = panel(QString::fromLatin1(GetParam().name));
    ASSERT_NE(designed, nullptr);
    // With the window as the direct parent, the x() and y() of a panel are places in the window,
    // which the position test below relies on.
    EXPECT_EQ(designed->parentWidget(), window.get());
    EXPECT_EQ(inTwips(designed->width()), GetParam().widthTwips);
    EXPECT_EQ(inTwips(designed->height()), GetParam().heightTwips);
    EXPECT_EQ(designed->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(designed->frameShape(), QFrame::NoFrame);
}

// Every panel is 5655 wide; the keypad 5745.
INSTANTIATE_TEST_SUITE_P(AllPanels, PanelTable,
                         ::testing::Values(PanelCase{"RegistrationPanel", 5655, 8895},
                                           PanelCase{"ConnectPanel", 5655, 2415},
                                           PanelCase{"CardNumberPanel", 5655, 5415},
                                           PanelCase{"ProcessingPanel", 5655, 2055},
                                           PanelCase{"SalePanel", 5655, 6615},
                                           PanelCase{"RedeemPanel", 5655, 8115},
                                           PanelCase{"EmployeeCodePanel", 5655, 5175},
                                           PanelCase{"CommitPanel", 5655, 6615},
                                           PanelCase{"KeypadPanel", 5745, 7395}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shown on a screen with room for the logo: at left 120, top 2760, in a window 5760 wide and
// 3280 higher than the panel (outer size).
TEST_P(PanelTable, ShownPanelSitsBelowTheLogoInAWindowOfItsHeight) {
    // The name is a char pointer; the string_view makes the comparison look at the characters and
    // not at the addresses.
    if (GetParam().name == std::string_view("KeypadPanel")) {
        // The skip returns from the test body, so no window is started for the keypad's case.
        GTEST_SKIP() << "the keypad is shown beside a panel, not by itself";
    }
    // The argument is the height of the screen in pixels. The place below the logo holds for a
    // screen with room for it, so the test does not leave the height to a default.
    startWindow(1080);
    showPanelNamed(QString::fromLatin1(GetParam().name));
    const ui::Panel* shown = panel(QString::fromLatin1(GetParam().name));
    EXPECT_EQ(inTwips(shown->x()), 120);
    EXPECT_EQ(inTwips(shown->y()), 2760);
    // frameGeometry includes the title bar and the borders, unlike width() and height() of the
    // window itself. The 5760 twips are exactly 384 pixels.
    EXPECT_EQ(inTwips(window->frameGeometry().width()), 5760);
    // The height needs the tolerance because 3280 is not a multiple of 15. For RegistrationPanel
    // the sum is 8895 + 3280 = 12175 twips; 812 pixels are 12180 and pass, 811 pixels are 12165
    // and fail.
    EXPECT_TRUE(nearTwips(window->frameGeometry().height(), GetParam().heightTwips + 3280));
}

// The keypad: square keys 1750 wide, 1800 apart in three columns and four rows; "7 8 9" on
// top and "00 0 C" at the bottom.
struct KeyCase {
    // The number at the end of the key's object name, which is not always the digit on the key: 0
    // carries "00", 10 carries "0" and 11 carries "C".
    int index;
    const char* text;
    // Row and column count from 0 at the top left key, so that they can be multiplied by the
    // distance between two keys.
    int row;
    int column;
};

// Prints the index and not the text, since the index is what leads to the object name of the key.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << "key " << c.index;
}

class KeypadKeys : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeypadKeys, KeySitsInItsRowAndColumnWithItsText) {
    createWindow();
    const ui::Panel* keypad = panel(QStringLiteral("KeypadPanel"));
    const auto* key = paneltest::control<ui::ClickableLabel>(
        *keypad, QStringLiteral("keypadKeys_%1").arg(GetParam().index));
    // Key 7 is the top left one and serves as the origin. Places are measured from it, so the
    // margin between the keypad's edge and its keys does not enter the test.
    const auto* topLeft =
        paneltest::control<ui::ClickableLabel>(*keypad, QStringLiteral("keypadKeys_7"));
    EXPECT_EQ(key->text(), QString::fromLatin1(GetParam().text));
    // 1750 twips are no whole number of pixels, so the nearest size, 117 pixels, has to be
    // accepted.
    EXPECT_TRUE(nearTwips(key->width(), 1750));
    EXPECT_TRUE(nearTwips(key->height(), 1750));
    // The distance of 1800 twips is exactly 120 pixels, so no tolerance is needed. Key 6 in row 1
    // and column 2 has to lie 3600 twips to the right of key 7 and 1800 below it.
    EXPECT_EQ(inTwips(key->x() - topLeft->x()), GetParam().column * 1800);
    EXPECT_EQ(inTwips(key->y() - topLeft->y()), GetParam().row * 1800);
}

// The twelve cases fill the grid of four rows and three columns without a gap. The index names the
// test and so must not occur twice.
INSTANTIATE_TEST_SUITE_P(Grid, KeypadKeys,
                         ::testing::Values(KeyCase{7, "7", 0, 0}, KeyCase{8, "8", 0, 1},
                                           KeyCase{9, "9", 0, 2}, KeyCase{4, "4", 1, 0},
                                           KeyCase{5, "5", 1, 1}, KeyCase{6, "6", 1, 2},
                                           KeyCase{1, "1", 2, 0}, KeyCase{2, "2", 2, 1},
                                           KeyCase{3, "3", 2, 2}, KeyCase{0, "00", 3, 0},
                                           KeyCase{10, "0", 3, 1}, KeyCase{11, "C", 3, 2}),
                         [](const auto& info) { return std::to_string(info.param.index); });

// The panel belongs to the case because control names are unique just within a panel:
// "titleLabel", "codeCaption" and "backButton" each occur on several.
struct ControlCase {
    const char* panel;
    const char* control;
    const char* text;
};

// The cases below have no name generator and are merely numbered, so this text, such as
// "SalePanel.backButton", is what identifies a failed one.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.panel << '.' << c.control;
}

class ControlTable : public WindowTest, public ::testing::WithParamInterface<ControlCase> {};

// The three kinds share no common text() method, so each is tried in turn. For a line edit this is
// the real content, not the masked display.
QString textOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        return box->text();
    }
    // No row expects this text, so a control of another kind fails even where the expected text is
    // empty.
    return QStringLiteral("<no text>");
}

TEST_P(ControlTable, ControlSitsOnItsPanelWithItsText) {
    createWindow();
    const ui::Panel* owner = panel(QString::fromLatin1(GetParam().panel));
    // Stops here because the next line calls a method on the panel.
    ASSERT_NE(owner, nullptr);
    // The search starts at the panel and not at the window, which proves that the control belongs
    // to this panel and picks the right one among controls of the same name.
    auto* control = owner->findChild<QWidget*>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr) << GetParam().control;
    EXPECT_EQ(textOf(control), QString::fromUtf8(GetParam().text));
}

// The texts are those of a window just created, before a card or an amount has been entered, hence
// sample values such as "25,00" and "1234 5678 9012 3456". They are compared character by
// character, so trailing blanks, double blanks and the "\r\n" count.
INSTANTIATE_TEST_SUITE_P(
    AllControls, ControlTable,
    ::testing::Values(
        ControlCase{"RegistrationPanel", "introLabel",
                    "Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert werden.   Eine "
                    "Nutzung ist erst nach erfolgreicher Aktivierung möglich. Bitte geben Sie die "
                    "Gerätekennung und ihr Portal-Kennwort aus dem Anschreiben ein."},
        ControlCase{"RegistrationPanel", "deviceCodeLabel", "Gerätekennung"},
        ControlCase{"RegistrationPanel", "deviceCodeBox", ""},
        ControlCase{"RegistrationPanel", "passwordLabel", "Portal-Kennwort"},
        ControlCase{"RegistrationPanel", "passwordBox", ""},
        ControlCase{"RegistrationPanel", "registerButton", "Weiter"},
        ControlCase{"ConnectPanel", "connectingLabel",
                    "Verbindung zum Vendaria Portal wird hergestellt.\r\n"},
        ControlCase{"ProcessingPanel", "processingLabel", "Daten werden verarbeitet"},
        ControlCase{"CardNumberPanel", "instructionLabel",
                    "Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen Sie den Barcode "
                    "auf dem Gutschein. "},
        ControlCase{"CardNumberPanel", "cardNumberCaption", "Gutschein-Code"},
        ControlCase{"CardNumberPanel", "cardNumberBoxes_0", ""},
        ControlCase{"CardNumberPanel", "cardNumberBoxes_3", ""},
        ControlCase{"CardNumberPanel", "cardNumberBoxes_4", ""},
        ControlCase{"CardNumberPanel", "nextButton", "Weiter"},
        ControlCase{"CardNumberPanel", "cancelButton", "Abbrechen"},
        ControlCase{"CardNumberPanel", "keypadButton_0", ""},
        ControlCase{"SalePanel", "titleLabel", "Gutschein VERKAUF"},
        ControlCase{"SalePanel", "testCardLabel_1", "T E S T K A R T E"},
        ControlCase{"SalePanel", "codeCaption", "Code"},
        ControlCase{"SalePanel", "typeCaption", "Typ"},
        ControlCase{"SalePanel", "cardTypeLabel", "Fester Gutschein"},
        ControlCase{"SalePanel", "amountCaption", "Betrag"},
        ControlCase{"SalePanel", "saleAmountBox", "25,00"},
        ControlCase{"SalePanel", "currencyLabel", "Euro"},
        ControlCase{"SalePanel", "sellButton", "Verkaufen"},
        ControlCase{"SalePanel", "backButton", "Zurück"},
        ControlCase{"SalePanel", "keypadButton_2", ""},
        ControlCase{"RedeemPanel", "titleLabel", "Gutschein EINLÖSEN"},
        ControlCase{"RedeemPanel", "testCardLabel_0", "T E S T K A R T E"},
        ControlCase{"RedeemPanel", "codeCaption", "Code"},
        ControlCase{"RedeemPanel", "typeCaption", "Typ"},
        ControlCase{"RedeemPanel", "cardTypeLabel", "Fester Gutschein"},
        ControlCase{"RedeemPanel", "balanceCaption", "Verfügbarer Betrag"},
        ControlCase{"RedeemPanel", "redeemAmountCaption", "Einlöse-Betrag"},
        ControlCase{"RedeemPanel", "redeemAmountBox", "25,00"},
        ControlCase{"RedeemPanel", "currencyLabel", "Euro"},
        ControlCase{"RedeemPanel", "redeemButton", "Einlösen"},
        ControlCase{"RedeemPanel", "backButton", "Zurück"},
        ControlCase{"RedeemPanel", "keypadButton_3", ""},
        ControlCase{"EmployeeCodePanel", "titleLabel", "Mitarbeiter Code"},
        ControlCase{"EmployeeCodePanel", "instructionLabel",
                    "Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der Buchung ein."},
        ControlCase{"EmployeeCodePanel", "employeeCodeBoxes_0", ""},
        ControlCase{"EmployeeCodePanel", "employeeCodeBoxes_4", ""},
        ControlCase{"EmployeeCodePanel", "nextButton", "Weiter"},
        ControlCase{"EmployeeCodePanel", "backButton", "Zurück"},
        ControlCase{"EmployeeCodePanel", "keypadButton_1", ""},
        ControlCase{"CommitPanel", "codeCaption", "Code"},
        ControlCase{"CommitPanel", "cardCodeLabel", "1234 5678 9012 3456"},
        ControlCase{"CommitPanel", "actionCaption", "Betrag"},
        ControlCase{"CommitPanel", "amountLabel", "25,00 Euro"},
        ControlCase{"CommitPanel", "commitButton", "Verkaufen"},
        ControlCase{"CommitPanel", "backButton", "Zurück"},
        ControlCase{"KeypadPanel", "keypadKeys_11", "C"}));

TEST_F(WindowTest, WindowHasItsTitleFlagsAndWidth) {
    createWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vendaria Gutscheinsystem Verion  2018/11/22"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes leave the window a single possible size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(inTwips(window->frameGeometry().width()), 5760);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_FALSE(window->windowIcon().isNull());
    // Creating the window alone must not set this; an enrolled terminal has it set after
    // startWindow, as the closing test below requires.
    EXPECT_FALSE(window->activated());
}

TEST_F(WindowTest, CreationShowsTheConnectingPanelAndStartsOnlyTheKeepAlive) {
    createWindow();
    for (const char* name : kAllPanels) {
        // isHidden tells the panel's own state, while isVisible would be false for a panel as long
        // as its window is not shown. The right side is true for every name but ConnectPanel, so
        // exactly that panel must not be hidden.
        EXPECT_EQ(panel(QString::fromLatin1(name))->isHidden(),
                  name != std::string_view("ConnectPanel"))
            << name;
    }
    // The connect timer runs alongside the keep-alive timer right after creation; of the three,
    // just the processing timer is idle.
    EXPECT_TRUE(timer("connectTimer")->isActive());
    EXPECT_FALSE(timer("processingTimer")->isActive());
    EXPECT_TRUE(timer("keepAliveTimer")->isActive());
    // Intervals are in milliseconds: 300 for connecting and processing, one second for the
    // keep-alive.
    EXPECT_EQ(timer("connectTimer")->interval(), 300);
    EXPECT_EQ(timer("processingTimer")->interval(), 300);
    EXPECT_EQ(timer("keepAliveTimer")->interval(), 1000);
}

// Places and sizes are in twips and compared without tolerance, so they have to be multiples of
// 15: 5610 by 2640 is 374 by 176 pixels.
struct LogoCase {
    int index;
    int left;
    int top;
    int width;
    int height;
    // The state right after creation, when logo 0 is the one not hidden.
    bool visible;
};

class LogoTable : public WindowTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoTable, LogoHasItsPlaceAndPicture) {
    createWindow();
    ui::ClickableLabel* logo = window->logos().logo(GetParam().index);
    ASSERT_NE(logo, nullptr);
    // The index given to logo() and the number in the object name have to agree, since other tests
    // find the logos by either.
    EXPECT_EQ(logo->objectName(), QStringLiteral("Picture1_%1").arg(GetParam().index));
    EXPECT_EQ(inTwips(logo->x()), GetParam().left);
    EXPECT_EQ(inTwips(logo->y()), GetParam().top);
    EXPECT_EQ(inTwips(logo->width()), GetParam().width);
    EXPECT_EQ(inTwips(logo->height()), GetParam().height);
    EXPECT_EQ(!logo->isHidden(), GetParam().visible);
    // Holds for the hidden logos too: their pictures are loaded at creation and not when they are
    // first shown.
    EXPECT_FALSE(logo->pixmap().isNull());
}

INSTANTIATE_TEST_SUITE_P(Picture1, LogoTable,
                         ::testing::Values(LogoCase{0, 120, 120, 5610, 2640, true},
                                           LogoCase{11, 90, 150, 5610, 2640, false},
                                           LogoCase{12, 120, 120, 5175, 2775, false},
                                           LogoCase{14, 60, 150, 5610, 2640, false}),
                         [](const auto& info) { return std::to_string(info.param.index); });

TEST_F(WindowTest, LogosOfTheThreeSchemesDiffer) {
    createWindow();
    // Pixmaps have no comparison by content, so they are turned into images, which compare by size
    // and pixels.
    const QImage service = window->logos().logo(0)->pixmap().toImage();
    // Logos 0 and 11 share one picture and differ in place, so the four logos make three schemes.
    // Logo 14 has to differ from it in content, logo 12 even in size.
    EXPECT_EQ(service, window->logos().logo(11)->pixmap().toImage());
    EXPECT_NE(service, window->logos().logo(14)->pixmap().toImage());
    EXPECT_NE(window->logos().logo(12)->pixmap().toImage().size(), service.size());
}

TEST_F(ShellTest, ClosingTheWindowClearsActivatedWithoutAnyRequest) {
    enrol();
    startWindow();
    // The start may make requests of its own, so the count is taken after it and compared, instead
    // of expecting an empty journal.
    const auto requestsBefore = journal().size();
    // Without this the check after closing would prove nothing, as the flag might never have been
    // set.
    ASSERT_TRUE(window->activated());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->activated());
    EXPECT_EQ(journal().size(), requestsBefore);
}

}  // namespace
}  // namespace shelltest
