// The window as designed: its panels with their sizes, the controls with their texts, the
// logos, the timers and the window's own properties.

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include "input/FrameKeyboard.h"
#include "shell/LogoArea.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Panel.h"
#include "ui/Twips.h"
#include "ui/roLabel.h"

namespace shelltest {
namespace {

using workflows::Frame;

struct PanelCase {
    Frame frame;
    int widthTwips;
    int heightTwips;
};

class PanelTable : public WindowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTable, PanelHasItsNameAndDesignSize) {
    createWindow();
    ui::Panel* panel = window->panel(GetParam().frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), workflows::frameName(GetParam().frame));
    EXPECT_EQ(panel->parentWidget(), window.get());
    EXPECT_EQ(panel->size(), twips::size(GetParam().widthTwips, GetParam().heightTwips));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
}

INSTANTIATE_TEST_SUITE_P(AllPanels, PanelTable,
                         ::testing::Values(PanelCase{Frame::FrameRegister, 5655, 8895},
                                           PanelCase{Frame::FrameConnect, 5655, 2415},
                                           PanelCase{Frame::FrameScan, 5655, 5415},
                                           PanelCase{Frame::FrameProcessing, 5655, 2055},
                                           PanelCase{Frame::FrameCreate, 5655, 6615},
                                           PanelCase{Frame::FrameCardDetailsFix, 5655, 8115},
                                           PanelCase{Frame::FrameUser, 5655, 5175},
                                           PanelCase{Frame::FrameCommit, 5655, 6615},
                                           PanelCase{Frame::FrameKeyboard, 5745, 7395}),
                         [](const auto& info) {
                             return workflows::frameName(info.param.frame).toStdString();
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
        ControlCase{"FrameRegister", "Label1",
                    "Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert werden.   Eine "
                    "Nutzung ist erst nach erfolgreicher Aktivierung möglich. Bitte geben Sie die "
                    "Gerätekennung und ihr Portal-Kennwort aus dem Anschreiben ein."},
        ControlCase{"FrameRegister", "Label2", "Gerätekennung"},
        ControlCase{"FrameRegister", "TextRegisterDevice", ""},
        ControlCase{"FrameRegister", "Label3", "Portal-Kennwort"},
        ControlCase{"FrameRegister", "TextRegisterPassword", ""},
        ControlCase{"FrameRegister", "roCommandRegisterDevice", "Weiter"},
        ControlCase{"FrameConnect", "LabelConnectLabel",
                    "Verbindung zum Vendaria Portal wird hergestellt.\r\n"},
        ControlCase{"FrameProcessing", "LabelProccessingLabel", "Daten werden verarbeitet"},
        ControlCase{"FrameScan", "Label5",
                    "Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen Sie den Barcode "
                    "auf dem Gutschein. "},
        ControlCase{"FrameScan", "Label6", "Gutschein-Code"},
        ControlCase{"FrameScan", "TextScanCode_0", ""},
        ControlCase{"FrameScan", "TextScanCode_3", ""},
        ControlCase{"FrameScan", "TextScanCode_4", ""},
        ControlCase{"FrameScan", "roCommandScanNext", "Weiter"},
        ControlCase{"FrameScan", "roCommand5", "Abbrechen"},
        ControlCase{"FrameScan", "roCommandShowKeyboard_0", ""},
        ControlCase{"FrameCreate", "Label7", "Gutschein VERKAUF"},
        ControlCase{"FrameCreate", "LabelIsTest_1", "T E S T K A R T E"},
        ControlCase{"FrameCreate", "Label25", "Code"}, ControlCase{"FrameCreate", "Label24", "Typ"},
        ControlCase{"FrameCreate", "LabelCreateType", "Fester Gutschein"},
        ControlCase{"FrameCreate", "Label22", "Betrag"},
        ControlCase{"FrameCreate", "TextCreateAmount", "25,00"},
        ControlCase{"FrameCreate", "Label21", "Euro"},
        ControlCase{"FrameCreate", "roCommandCreateNext", "Verkaufen"},
        ControlCase{"FrameCreate", "roCommandCreateBack", "Zurück"},
        ControlCase{"FrameCreate", "roCommandShowKeyboard_2", ""},
        ControlCase{"FrameCardDetailsFix", "Label14", "Gutschein EINLÖSEN"},
        ControlCase{"FrameCardDetailsFix", "LabelIsTest_0", "T E S T K A R T E"},
        ControlCase{"FrameCardDetailsFix", "Label10", "Code"},
        ControlCase{"FrameCardDetailsFix", "Label12", "Typ"},
        ControlCase{"FrameCardDetailsFix", "Label13", "Fester Gutschein"},
        ControlCase{"FrameCardDetailsFix", "Label11", "Verfügbarer Betrag"},
        ControlCase{"FrameCardDetailsFix", "Label26", "Einlöse-Betrag"},
        ControlCase{"FrameCardDetailsFix", "TextCardDetailsFixAmount", "25,00"},
        ControlCase{"FrameCardDetailsFix", "Label27", "Euro"},
        ControlCase{"FrameCardDetailsFix", "roCommandCardDetailsFixNext", "Einlösen"},
        ControlCase{"FrameCardDetailsFix", "roCommandDetailBack", "Zurück"},
        ControlCase{"FrameCardDetailsFix", "roCommandShowKeyboard_3", ""},
        ControlCase{"FrameUser", "Label8", "Mitarbeiter Code"},
        ControlCase{"FrameUser", "Label9",
                    "Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der Buchung ein."},
        ControlCase{"FrameUser", "TextScanUser_0", ""},
        ControlCase{"FrameUser", "TextScanUser_4", ""},
        ControlCase{"FrameUser", "roCommandUserNext", "Weiter"},
        ControlCase{"FrameUser", "roCommandUserBack", "Zurück"},
        ControlCase{"FrameUser", "roCommandShowKeyboard_1", ""},
        ControlCase{"FrameCommit", "Label17", "Code"},
        ControlCase{"FrameCommit", "LabelCommitCard", "1234 5678 9012 3456"},
        ControlCase{"FrameCommit", "LabelComitAction", "Betrag"},
        ControlCase{"FrameCommit", "LabelCommitAmount", "25,00 Euro"},
        ControlCase{"FrameCommit", "roCommandCommitFinish", "Verkaufen"},
        ControlCase{"FrameCommit", "roCommandCommitBack", "Zurück"},
        ControlCase{"FrameKeyboard", "numtouch_7", "7"},
        ControlCase{"FrameKeyboard", "numtouch_0", "00"},
        ControlCase{"FrameKeyboard", "numtouch_10", "0"},
        ControlCase{"FrameKeyboard", "numtouch_11", "C"}));

TEST_F(WindowTest, WindowHasItsTitleFlagsAndWidth) {
    createWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("GutscheinBrakfeldAktiv"));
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
    EXPECT_FALSE(window->panel(Frame::FrameConnect)->isHidden());
    for (auto frame : kAllFrames) {
        if (frame != Frame::FrameConnect) {
            EXPECT_TRUE(window->panel(frame)->isHidden())
                << workflows::frameName(frame).toStdString();
        }
    }
    EXPECT_TRUE(window->TimerConnect->isActive());
    EXPECT_FALSE(window->TimerProcessing->isActive());
    EXPECT_TRUE(window->TimerVendariaKeepAlive->isActive());
    EXPECT_EQ(window->TimerConnect->interval(), 300);
    EXPECT_EQ(window->TimerProcessing->interval(), 300);
    EXPECT_EQ(window->TimerVendariaKeepAlive->interval(), 1000);
    EXPECT_EQ(window->frameKeyboard->numtouch[11]->tag(), QStringLiteral("0"));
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
    ui::roLabel* logo = window->logos().logo(GetParam().index);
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
