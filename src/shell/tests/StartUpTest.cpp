// The start-up at the first activation: enrolment decision, printer check, title, text and
// logo by system code, the device check, and the steps of every later activation.

#include <QDir>
#include <QFile>
#include <QTimer>

#include "panels/CardNumberPanel.h"
#include "settings/MachineSettings.h"
#include "shell/LogoArea.h"
#include "shell/RegistrationPanel.h"
#include "shell/StartUp.h"
#include "shell/StatusPanels.h"
#include "shell/tests/ShellFixture.h"
#include "ui/ClickableLabel.h"

namespace shelltest {
namespace {

// The newline itself is kept, which is why each connectLine in the cases ends in "\r\n". Without a
// newline, indexOf gives -1, the length becomes 0 and the result is empty.
QString firstLine(const QString& text) {
    return text.left(text.indexOf(QLatin1Char('\n')) + 1);
}

// Keeps the order in which the boxes were shown, so a comparison with the result checks the number
// and the sequence of messages as well as their titles.
QStringList boxTitles(const testsupport::RecordingPrompt& prompt) {
    QStringList titles;
    for (const auto& box : prompt.boxes) {
        titles.append(box.title);
    }
    return titles;
}

// One system code and what the window must look like after a start-up with it. The strings title
// and connectLine are read as UTF-8, system and panel as Latin-1.
struct SystemCase {
    const char* system;
    const char* title;
    const char* connectLine;
    int logo;  // -1: no logo at all
    const char* panel;
};

// GoogleTest finds this by its name and the parameter's namespace. Without it, a failing case
// would be reported as the raw bytes of the struct.
void PrintTo(const SystemCase& c, std::ostream* out) {
    *out << "system " << c.system;
}

class StartUpBySystem : public ShellTest, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(StartUpBySystem, AdaptsTitleTextAndLogoAndChecksTheDevice) {
    const SystemCase& c = GetParam();
    enrol(QString::fromLatin1(c.system));
    startWindow();

    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
    // Only the first line is compared, because the label goes on with a second line for the dot of
    // the animation.
    EXPECT_EQ(firstLine(label(*panel(QStringLiteral("ConnectPanel")), "connectingLabel")->text()),
              QString::fromUtf8(c.connectLine));
    // Every logo is checked, not just the expected one, so a logo of another system that stays
    // visible fails too. With -1 the comparison is meant to hold for no index, which requires all
    // logos to be hidden.
    for (int index : window->logos().indices()) {
        EXPECT_EQ(window->logos().logo(index)->isVisible(), index == c.logo) << "logo " << index;
    }
    // The whole list is compared: the panel must be the one expected, and the ConnectPanel must be
    // gone again.
    EXPECT_EQ(visiblePanels(), QStringList{QString::fromLatin1(c.panel)});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, StartUpBySystem,
    ::testing::Values(SystemCase{"11", "Vendaria Gutschein",
                                 "Verbindung zum Vendaria Portal wird hergestellt.\r\n", 11,
                                 "CardNumberPanel"},
                      SystemCase{"12", "Brakfeld-Aktiv Gutschein",
                                 "Verbindung zum Brakfeld Aktiv Portal wird hergestellt.\r\n", 12,
                                 "CardNumberPanel"},
                      SystemCase{"14", "waLDERSCHATZ Gutschein",
                                 "Verbindung zum waLDERSCHATZ  Portal wird hergestellt.\r\n", 14,
                                 "CardNumberPanel"},
                      // No logo and no service address of its own: the device check cannot succeed.
                      SystemCase{"13", "Vendaria Gutscheinsystem Verion  2018/11/22",
                                 "Verbindung zum Vendaria Portal wird hergestellt.\r\n", -1,
                                 "RegistrationPanel"}),
    [](const auto& info) { return std::string("system") + info.param.system; });

// Pins the limit to the day: with 400 days of keeping, a file of 401 days ago goes, while one of
// exactly 400 days ago stays.
TEST_F(ShellTest, StartUpRemovesJournalFilesPastTheirKeepingTime) {
    enrol();
    ASSERT_TRUE(QDir().mkpath(journalFolder()));
    const QDate today = QDate::currentDate();
    // The day is in the file name, as in "2024-03-05.jsonl". All three files are written just now,
    // so their age can be told from the name but not from their time of modification.
    const auto fileOf = [this](QDate day) {
        return journalFolder() + QLatin1Char('/') + day.toString(Qt::ISODate) +
               QStringLiteral(".jsonl");
    };
    for (const QDate day : {today.addDays(-401), today.addDays(-400), today.addDays(-3)}) {
        QFile file(fileOf(day));
        // Each QFile closes at the end of its pass through the loop, so the files are complete on
        // disk before the window starts.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}\n");
    }
    startWindow();
    EXPECT_FALSE(QFile::exists(fileOf(today.addDays(-401))));
    EXPECT_TRUE(QFile::exists(fileOf(today.addDays(-400))));
    EXPECT_TRUE(QFile::exists(fileOf(today.addDays(-3))));
}

TEST_F(ShellTest, StartUpAsksTheServiceAboutTheDevice) {
    enrol();
    startWindow();
    EXPECT_EQ(requestCount("GET", "devices/me"), 1u);
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
}

// The printer setting and the silent scheduler are there to provoke messages: with a token, the
// same state leads to an error box, as the PrinterCheck cases show. That no box and no query comes
// proves that the check was skipped.
TEST_F(ShellTest, WithoutTokenTheRegistrationPanelComesAtOnce) {
    setting(Key::system, QStringLiteral("11"));
    setting(Key::printer, QStringLiteral("Nicht vorhanden"));
    printers.schedulerAnswers = false;
    startWindow();

    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    EXPECT_TRUE(journal().empty()) << "no device check";
    EXPECT_EQ(printers.schedulerQueries + printers.printerQueries, 0) << "no printer check";
    EXPECT_TRUE(prompt.boxes.isEmpty());
    // System 11 has a title of its own, yet the initial one must stay, because the window is not
    // adapted to the system code before there is a token.
    EXPECT_EQ(window->windowTitle(), shell::MainWindow::initialTitle());
    EXPECT_EQ(focusName(), QStringLiteral("deviceCodeBox"));
}

// A token of blanks must be treated like a missing one. The empty journal shows that it was not
// even sent to the service.
TEST_F(ShellTest, BlankTokenCountsAsNoToken) {
    setting(Key::token, QStringLiteral("   "));
    startWindow();
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    EXPECT_TRUE(journal().empty());
}

TEST_F(ShellTest, MachineWideEnrolmentIsTakenOverByANewUser) {
    // The fixture's enrol() is not called here, so the token and the system code can come from
    // nowhere but the LocalMachine scope written below.
    const auto& where = locations();
    MachineSettings::writeValue(where, MachineSettings::Scope::LocalMachine,
                                settings::kMachineSection, Key::token, demoDeviceToken());
    MachineSettings::writeValue(where, MachineSettings::Scope::LocalMachine,
                                settings::kMachineSection, Key::system, QStringLiteral("11"));
    startWindow();
    EXPECT_EQ(setting(Key::token), demoDeviceToken());
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
}

TEST_F(ShellTest, RefusedDeviceCheckLeadsToRegistration) {
    setting(Key::system, QStringLiteral("11"));
    setting(Key::token, QStringLiteral("unknown-device-token"));
    startWindow();
    // The count of one separates this case from the missing token: the service was asked, it
    // refused, and the start-up did not ask a second time.
    EXPECT_EQ(requestCount("GET", "devices/me"), 1u);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    EXPECT_EQ(focusName(), QStringLiteral("deviceCodeBox"));
}

TEST_F(ShellTest, UnreachableServiceLeadsToRegistrationWithoutMessage) {
    enrol();
    // The simulator is stopped before the window exists, so the device check of the start-up
    // already finds no service.
    simulator().stop();
    startWindow();
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_FALSE(recordedStatus().serviceAnswer.isValid()) << "no answer came";
}

// For monitoring: the service's answer to the start-up's device check, and the keep-alive
// timer's ticks, go to the status file in the data folder.
TEST_F(ShellTest, StartUpAndKeepAliveAreRecordedForMonitoring) {
    enrol();
    // The second taken off leaves room for a recorded time without fractions: an event at
    // 12:00:00.7 noted as 12:00:00 would otherwise seem to lie before a start at 12:00:00.4.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Window creation and show() are separate steps here, because the timer has to be stopped
    // after it exists and before the start-up runs.
    createWindow();
    timer("keepAliveTimer")->stop();  // ticks come from the test
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->activated(); }, 10000));
    EXPECT_GE(recordedStatus().serviceAnswer, before);
    // No tick has happened yet, so the field must still be empty. This is what ties the time found
    // further down to the tick called by hand.
    EXPECT_FALSE(recordedStatus().keepAlive.isValid());
    window->onKeepAliveTick();
    EXPECT_GE(recordedStatus().keepAlive, before);
}

// A printer setting, the state of the machine it meets, and the messages expected from it. The
// field name becomes part of the test's name, so it may hold letters and digits only.
struct PrinterCase {
    const char* name;
    const char* printer;
    QStringList installed;
    bool schedulerAnswers;
    QStringList titles;
    // What the status file records of the check: "ok", "failed", or "" when nothing.
    const char* recorded;
};

void PrintTo(const PrinterCase& c, std::ostream* out) {
    *out << c.name;
}

class PrinterCheck : public ShellTest, public ::testing::WithParamInterface<PrinterCase> {};

// Whatever the check finds, the start-up must reach the card number panel and leave the printer
// setting as it was; a missing printer does not block the terminal.
TEST_P(PrinterCheck, ShowsOnlyTheMessagesThatApplyAndGoesOn) {
    const PrinterCase& c = GetParam();
    enrol();
    setting(Key::printer, QString::fromUtf8(c.printer));
    printers.printers = c.installed;
    printers.schedulerAnswers = c.schedulerAnswers;
    startWindow();
    EXPECT_EQ(boxTitles(prompt), c.titles);
    for (const auto& box : prompt.boxes) {
        EXPECT_EQ(box.icon, platform::Prompt::Icon::Error);
        EXPECT_FALSE(box.yesNo);
    }
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    EXPECT_EQ(setting(Key::printer), QString::fromUtf8(c.printer)) << "the setting stays";
    const auto check = recordedStatus().printerCheck;
    EXPECT_EQ(check.has_value(), *c.recorded != '\0');
    // The fields can be read only when a check was recorded. If one is missing although expected,
    // the line above has already reported it.
    if (check) {
        EXPECT_EQ(check->ok, QLatin1String(c.recorded) == QLatin1String("ok"));
        EXPECT_LT(check->time.secsTo(QDateTime::currentDateTime()), 60);
    }
}

const QString kReader = QStringLiteral("Adobe Acrobat Reader nicht gefunden");
// When both messages apply, the one about the reader comes first; the case NeitherReaderNorPrinter
// fixes that order.
const QString kPrinter = QStringLiteral("Bon-Drucker nicht gefunden");

// A serial printer such as "A2 Micro an COM1" needs neither a reader nor an installed printer, so
// nothing is shown or recorded. For other names a silent scheduler counts as a missing reader, and
// the name must match an installed one exactly: "bon" does not find "Bon".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterCheck,
    ::testing::Values(
        PrinterCase{"NoPrinterSet", "", {}, false, {}, ""},
        PrinterCase{"SerialPrinter", "A2 Micro an COM1", {}, false, {}, ""},
        PrinterCase{"InstalledWithoutReader", "Bon", {"Bon"}, false, {kReader}, "failed"},
        PrinterCase{"InstalledLaterInTheList", "Bon", {"Laser", "Bon"}, true, {}, "ok"},
        PrinterCase{"OtherLetterCase", "bon", {"Bon"}, true, {kPrinter}, "failed"},
        PrinterCase{"NeitherReaderNorPrinter", "Bon", {}, false, {kReader, kPrinter}, "failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, PrinterMessagesCarryTheirTexts) {
    enrol();
    setting(Key::printer, QStringLiteral("Bon"));
    printers.schedulerAnswers = false;
    startWindow();
    // This has to be an ASSERT, because the lines below index into the list and would read past
    // its end if a box were missing.
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(prompt.boxes[0].text,
              QStringLiteral("Es ist kein Adobe Acrobat Reader installiert.\r\n\r\nBitte "
                             "installieren Sie die nötige Software.\r\n\r\n") +
                  shell::StartUp::readerDownloadAddress());
    EXPECT_EQ(prompt.boxes[1].text,
              QStringLiteral("Der eingestellte Drucker\r\n\r\n > > Bon < < \r\n\r\nwurde nicht "
                             "gefunden."));
}

// Keeps the window system's activation events from a window, as a desktop does that does
// not hand a new window the focus.
class SwallowActivation : public QObject {
public:
    // Returning true ends the handling of the event, so the watched window does not get to see its
    // activation. Other events give false and pass through.
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate;
    }
};

TEST_F(ShellTest, FirstShowStartsUpEvenWithoutActivation) {
    enrol();
    createWindow();
    SwallowActivation swallow;
    // The filter goes in before show(), so that the first activation is already held back and the
    // start-up has to be triggered by the show itself.
    window->installEventFilter(&swallow);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->activated(); }, 10000));
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    EXPECT_EQ(requestCount("GET", "devices/me"), 1u);
}

TEST_F(ShellTest, BoxClosedDuringStartUpDoesNotStartItAgain) {
    // A real message box takes the activation while it is open and hands it back when it
    // closes, in the middle of the start-up. Here another window does the same while the
    // printer message is "shown".
    QWidget box;
    prompt.onBox = [&] {
        if (prompt.boxes.size() > 3) {
            return;  // a start-up running again would show boxes without end
        }
        // The order copies a message box: the other window becomes active, vanishes, and the main
        // window becomes active again. Both waits are needed so that the activation events are
        // really delivered while the start-up is still inside the prompt.
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.hide();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    };
    enrol();
    setting(Key::printer, QStringLiteral("Bon"));
    startWindow();
    // One title and one request prove a single pass; a second start-up would add another printer
    // box and another device check.
    EXPECT_EQ(boxTitles(prompt), QStringList{kPrinter});
    EXPECT_EQ(requestCount("GET", "devices/me"), 1u);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
}

TEST_F(ShellTest, LaterActivationsDoNotStartAgainButPlaceTheFocus) {
    enrol();
    startWindow();
    ASSERT_EQ(requestCount("GET", "devices/me"), 1u);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The third box gets the focus while the other window is active. If the later activation did
    // nothing, the focus would still be there and not on the first box.
    box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", 2)->setFocus();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus may be set a little after the window has become active, so the test waits for it
    // instead of looking once.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return focusName() == QStringLiteral("cardNumberBoxes_0"); }));
    EXPECT_EQ(requestCount("GET", "devices/me"), 1u);
}

// On the usual screen of the fixture, system 12 shows logo 12, as the cases above check. With
// startWindow(768) every logo must stay hidden, the one of the system included.
TEST_F(ShellTest, ActivationOnACompactScreenHidesSchemeAndDefaultLogo) {
    enrol(QStringLiteral("12"));
    startWindow(768);
    for (int index : window->logos().indices()) {
        EXPECT_FALSE(window->logos().logo(index)->isVisible()) << "logo " << index;
    }
}

}  // namespace
}  // namespace shelltest
