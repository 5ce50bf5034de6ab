// The window as designed: its panels with their sizes, the controls with their texts, the
// logos, the timers and the window's own properties.

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include "input/KeypadPanel.h"
#include "shell/LogoArea.h"
#include "shell/tests/ShellFixture.h"
#include "ui/ClickableLabel.h"
#include "ui/Panel.h"
#include "ui/Twips.h"

namespace shelltest {
namespace {

using workflows::PanelId;

struct PanelCase {
    PanelId frame;
    int widthTwips;
    int heightTwips;
};

class PanelTable : public WindowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTable, PanelHasItsNameAndDesignSize) {
    createWindow();
    ui::Panel* panel = window->panel(GetParam().frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), workflows::panelName(GetParam().frame));
    EXPECT_EQ(panel->parentWidget(), window.get());
    EXPECT_EQ(panel->size(), twips::size(GetParam().widthTwips, GetParam().heightTwips));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
}

INSTANTIATE_TEST_SUITE_P(AllPanels, PanelTable,
                         ::testing::Values(PanelCase{PanelId::RegistrationPanel, 5655, 8895},
                                           PanelCase{PanelId::ConnectPanel, 5655, 2415},
                                           PanelCase{PanelId::CardNumberPanel, 5655, 5415},
                                           PanelCase{PanelId::ProcessingPanel, 5655, 2055},
                                           PanelCase{PanelId::SalePanel, 5655, 6615},
                                           PanelCase{PanelId::RedeemPanel, 5655, 8115},
                                           PanelCase{PanelId::EmployeeCodePanel, 5655, 5175},
                                           PanelCase{PanelId::CommitPanel, 5655, 6615},
                                           PanelCase{PanelId::KeypadPanel, 5745, 7395}),
                         [](const auto& info) {
                             return workflows::panelName(info.param.frame).toStdString();
                         });

struct ControlCase {
    const char* panel;
    const char* control;
    const char* text;
};

void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.panel << '.' << c.control;
}

class ControlTable : public WindowTest, public ::testing::WithParamInterface<ControlCase> {};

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
    return QStringLiteral("<no text>");
}

TEST_P(ControlTable, ControlSitsOnItsPanelWithItsText) {
    createWindow();
    auto* panel = window->findChild<QWidget*>(QString::fromLatin1(GetParam().panel));
    ASSERT_NE(panel, nullptr);
    auto* control = panel->findChild<QWidget*>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr) << GetParam().control;
    EXPECT_EQ(textOf(control), QString::fromUtf8(GetParam().text));
}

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
        ControlCase{"KeypadPanel", "keypadKeys_7", "7"},
        ControlCase{"KeypadPanel", "keypadKeys_0", "00"},
        ControlCase{"KeypadPanel", "keypadKeys_10", "0"},
        ControlCase{"KeypadPanel", "keypadKeys_11", "C"}));

TEST_F(WindowTest, WindowHasItsTitleFlagsAndWidth) {
    createWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vendaria Gutscheinsystem Verion  2018/11/22"));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user cannot resize it";
    EXPECT_EQ(window->width(), twips::toPixels(5760));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(window->activated());
}

TEST_F(WindowTest, CreationShowsTheConnectingPanelAndStartsOnlyTheKeepAlive) {
    createWindow();
    EXPECT_FALSE(window->panel(PanelId::ConnectPanel)->isHidden());
    for (auto frame : kAllPanels) {
        if (frame != PanelId::ConnectPanel) {
            EXPECT_TRUE(window->panel(frame)->isHidden())
                << workflows::panelName(frame).toStdString();
        }
    }
    EXPECT_TRUE(window->connectTimer->isActive());
    EXPECT_FALSE(window->processingTimer->isActive());
    EXPECT_TRUE(window->keepAliveTimer->isActive());
    EXPECT_EQ(window->connectTimer->interval(), 300);
    EXPECT_EQ(window->processingTimer->interval(), 300);
    EXPECT_EQ(window->keepAliveTimer->interval(), 1000);
    EXPECT_EQ(window->keypadPanel->keypadKeys[11]->tag(), QStringLiteral("0"));
}

struct LogoCase {
    int index;
    int left;
    int top;
    int width;
    int height;
    bool visible;
};

class LogoTable : public WindowTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoTable, LogoHasItsPlaceAndPicture) {
    createWindow();
    ui::ClickableLabel* logo = window->logos().logo(GetParam().index);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->objectName(), QStringLiteral("Picture1_%1").arg(GetParam().index));
    EXPECT_EQ(logo->geometry(),
              twips::rect(GetParam().left, GetParam().top, GetParam().width, GetParam().height));
    EXPECT_EQ(!logo->isHidden(), GetParam().visible);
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
    const QImage service = window->logos().logo(0)->pixmap().toImage();
    EXPECT_EQ(service, window->logos().logo(11)->pixmap().toImage());
    EXPECT_NE(service, window->logos().logo(14)->pixmap().toImage());
    EXPECT_NE(window->logos().logo(12)->pixmap().toImage().size(), service.size());
}

TEST_F(ShellTest, ClosingTheWindowClearsActivatedWithoutAnyRequest) {
    enrol();
    startWindow();
    const auto requestsBefore = journal().size();
    ASSERT_TRUE(window->activated());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->activated());
    EXPECT_EQ(journal().size(), requestsBefore);
}

}  // namespace
}  // namespace shelltest
