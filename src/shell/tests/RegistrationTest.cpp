// Registration of the device, "Abbrechen" on the card number panel, the sign-off and the about
// box, driven through real key and mouse events.

#include <QKeyEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>

#include "panels/CardNumberPanel.h"
#include "settings/MachineSettings.h"
#include "shell/LogoArea.h"
#include "shell/Registration.h"
#include "shell/RegistrationPanel.h"
#include "shell/SignOff.h"
#include "shell/tests/KeyQueue.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace shelltest {
namespace {

// The pair with which a registration succeeds. The refusal tests leave out one or both of them or
// use another password.
const QString kDeviceCode = QString::fromLatin1(sim::DemoData::deviceCode);
const QString kPassword = QString::fromLatin1(sim::DemoData::portalPassword);

// The terminal is not enrolled before the start, so the window comes up with the registration
// panel; the tests that need the card number panel at once derive from ShellTest and call enrol()
// first.
class RegistrationTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        startWindow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on this
        // panel being the visible one.
        ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    }

    // The click gives the box the focus first, as a user would; typing alone would send the keys
    // to the box without moving the focus there.
    void typeInto(QLineEdit* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, text);
    }

    void clickWeiter() {
        QTest::mouseClick(button(registrationPanel(), "registerButton"), Qt::LeftButton);
    }

    // Looked up anew at each call, as are the boxes below, so no pointer is kept that a replaced
    // window would leave dangling.
    const ui::Panel& registrationPanel() const {
        return *panel(QStringLiteral("RegistrationPanel"));
    }
    QLineEdit* device() const {
        return paneltest::control<QLineEdit>(registrationPanel(), QStringLiteral("deviceCodeBox"));
    }
    QLineEdit* password() const {
        return paneltest::control<QLineEdit>(registrationPanel(), QStringLiteral("passwordBox"));
    }
};

TEST_F(RegistrationTest, BlanksAreRemovedAndTheCardNumberPanelFollows) {
    // Blanks go from the middle as well as from the ends: " 11 4711 0815 " has to become
    // "1147110815".
    typeInto(device(), QStringLiteral(" 11 4711 0815 "));
    typeInto(password(), QStringLiteral("  ") + kPassword + QStringLiteral(" "));
    clickWeiter();

    // The cleaned values are written back into the boxes, so the user sees what was sent.
    EXPECT_EQ(device()->text(), kDeviceCode);
    EXPECT_EQ(password()->text(), kPassword);
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_EQ(requestCount("POST", "devices/register"), 1u);
    EXPECT_EQ(setting(Key::system), QStringLiteral("11"));
    EXPECT_FALSE(setting(Key::token).isEmpty());
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    EXPECT_EQ(focusName(), QStringLiteral("cardNumberBoxes_0"));
}

TEST_F(RegistrationTest, KeyboardAloneRegisters) {
    QTest::keyClicks(device(), kDeviceCode);  // the focus is in the device box already
    ASSERT_EQ(focusName(), QStringLiteral("deviceCodeBox"));
    // Keys go to whatever has the focus from here on, so the test also proves the tab order:
    // device code, password, button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), kPassword);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), QStringLiteral("registerButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
}

// "Weiter" pressed twice in quick succession, and a card number typed at once after it: the
// second Return and the card number arrive while the card number panel is being shown. They
// belong to that panel, not to the registration panel it hides, whose button would register
// the device a second time.
TEST_F(RegistrationTest, KeysArrivingWhileTheCardNumberPanelShowsBelongToIt) {
    QTest::keyClicks(device(), kDeviceCode);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), kPassword);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), QStringLiteral("registerButton"));
    // The queue is the receiver of the posted events and has to live until processEvents has run;
    // Qt drops the events still pending for a destroyed object.
    KeyQueue typedAhead;
    // With an empty text this queues just the press and release of Return, the second press of
    // "Weiter".
    typedAhead.queue(QString(), Qt::Key_Return);
    typedAhead.queue(QString::fromLatin1(sim::DemoData::fixedInactive), Qt::Key_Return);

    // Sent directly, so it is handled before the queued keys, although those were posted earlier.
    // They come out whenever the event loop runs, be it during the registration or in
    // processEvents below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(requestCount("POST", "devices/register"), 1u);
    // One request with the full number shows that no character was lost or went to another
    // control; SalePanel follows because the card is not yet active.
    EXPECT_EQ(requestCount("GET", std::string("cards/") + sim::DemoData::fixedInactive), 1u);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("SalePanel")});
    // The early Return arrives before a card number has been typed and must not bring up a message
    // either.
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST_F(RegistrationTest, WindowSeesEveryKeyBeforeTheControl) {
    ASSERT_EQ(focusName(), QStringLiteral("deviceCodeBox"));
    QStringList seen;
    // The handler sets handled through a reference, so the connection has to be a direct one: the
    // window reads the answer as soon as the signal returns.
    QObject::connect(window.get(), &shell::MainWindow::keyBeforeControl,
                     [&](QKeyEvent* key, bool& handled) {
                         // Joins the key with the content of the box at that moment, which shows
                         // whether the signal came before the box had changed.
                         seen << key->text() + QLatin1Char('|') + device()->text();
                         handled = key->key() == Qt::Key_X;
                     });
    QTest::keyClicks(device(), QStringLiteral("1x2"));
    // "1" is seen while the box is empty and "x" while it holds "1". At "2" the box still holds
    // "1", because "x" was reported as handled.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("1|"), QStringLiteral("x|1"), QStringLiteral("2|1")}));
    EXPECT_EQ(device()->text(), QStringLiteral("12")) << "a handled key does not reach the box";
}

TEST_F(RegistrationTest, PasswordIsShownAsHashes) {
    EXPECT_EQ(password()->echoMode(), QLineEdit::Password);
    // The style answers with the code of the mask character. The box is passed along because a
    // style may answer differently for each widget.
    EXPECT_EQ(
        password()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password()),
        '#');
}

struct EmptyCase {
    const char* device;
    const char* password;
};

// The quotes make cases told apart by blanks alone readable, such as "" and "   ".
void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << '"' << c.device << "\" / \"" << c.password << '"';
}

// The second base is WithParamInterface and not TestWithParam, because RegistrationTest already
// brings in the test class and a second copy of it would be ambiguous.
class IncompleteRegistration : public RegistrationTest,
                               public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(IncompleteRegistration, IsRefusedWithoutARequest) {
    typeInto(device(), QString::fromLatin1(GetParam().device));
    typeInto(password(), QString::fromLatin1(GetParam().password));
    clickWeiter();

    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Eingabe unvollständig"));
    EXPECT_EQ(prompt.boxes[0].text,
              QStringLiteral("Bitte überprüfen Sie Ihre Eingabe. Es muss sowohl die Gerätekennung "
                             "als auch das Händlerkennwort eingeben werden."));
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Error);
    // The input is refused before the service is asked, unlike a wrong password, which costs one
    // request.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
}

// Blanks are removed before the check, so a box holding nothing else counts as empty. The cases
// cover both boxes empty and each of them empty alone.
INSTANTIATE_TEST_SUITE_P(Inputs, IncompleteRegistration,
                         ::testing::Values(EmptyCase{"", ""}, EmptyCase{"1147110815", ""},
                                           EmptyCase{"1147110815", "   "},
                                           EmptyCase{"", "Gutschein24"},
                                           EmptyCase{"    ", "Gutschein24"}));

TEST_F(RegistrationTest, RefusalKeepsThePanelAndTheInputAndEmptiesSystem) {
    // Stands for the value of an earlier registration; without it the test could not tell an
    // emptied setting from one never written.
    setting(Key::system, QStringLiteral("14"));
    typeInto(device(), kDeviceCode);
    typeInto(password(), QStringLiteral("falsch"));
    clickWeiter();

    // Guards last(), which must not be called on an empty list. The number of boxes is left open;
    // the last one is the one compared.
    ASSERT_FALSE(prompt.boxes.isEmpty());
    EXPECT_EQ(prompt.boxes.last().title, QStringLiteral("Eingabe unvollständig"));
    EXPECT_EQ(requestCount("POST", "devices/register"), 1u);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    // Both inputs stay, so the user can correct the password without typing the device code again.
    EXPECT_EQ(device()->text(), kDeviceCode);
    EXPECT_EQ(password()->text(), QStringLiteral("falsch"));
    EXPECT_EQ(setting(Key::system), QString());
    EXPECT_TRUE(setting(Key::token).isEmpty());
}

// Return and the numeric keypad's Enter (Key_Enter with the keypad modifier, as Qt reports it)
// in the password box, sent to the window as the keyboard sends them.
struct EnterKeyCase {
    const char* name;
    Qt::Key key;
    // Part of the case because the numeric keypad's Enter differs from Return in its modifier as
    // well as in its key code.
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const EnterKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class EnterInThePasswordBox : public RegistrationTest,
                              public ::testing::WithParamInterface<EnterKeyCase> {
protected:
    // A press (or one repeat of the held key: a release and a press flagged as auto-repeat).
    void pressEnter(bool repeat = false) const {
        // The event goes to the native window and not to a widget, so it takes the way of a real
        // key to the control with the focus. The window has to be shown for the handle to exist.
        QWindow* handle = window->windowHandle();
        const QString text = QStringLiteral("\r");
        // A held key arrives as pairs of release and press, both flagged as repeats, so the
        // flagged release comes first here.
        if (repeat) {
            QTest::simulateEvent(handle, false, GetParam().key, GetParam().modifiers, text, true);
        }
        QTest::simulateEvent(handle, true, GetParam().key, GetParam().modifiers, text, repeat);
    }
    // Not flagged as a repeat, so this one ends the hold and the next pressEnter() counts as a
    // fresh press.
    void releaseEnter() const {
        QTest::simulateEvent(window->windowHandle(), false, GetParam().key, GetParam().modifiers,
                             QStringLiteral("\r"), false);
    }
    // Leaves the focus in the password box, without the Tab to the button that
    // KeyboardAloneRegisters makes, so Enter has to work from the box itself.
    void typeCodeAndPassword(const QString& typedPassword) {
        QTest::keyClicks(device(), kDeviceCode);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), typedPassword);
        ASSERT_EQ(focusName(), QStringLiteral("passwordBox"));
    }
};

TEST_P(EnterInThePasswordBox, PressesWeiter) {
    typeCodeAndPassword(kPassword);
    pressEnter();
    releaseEnter();
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_EQ(requestCount("POST", "devices/register"), 1u);
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
}

TEST_P(EnterInThePasswordBox, HeldDoesNotRegisterAgainAfterARefusal) {
    typeCodeAndPassword(QStringLiteral("falsch"));
    pressEnter();
    ASSERT_EQ(requestCount("POST", "devices/register"), 1u);
    // The focus must still be in the box, as otherwise the repeats below would go elsewhere and
    // the test would pass without testing them.
    ASSERT_EQ(focusName(), QStringLiteral("passwordBox"));
    // Three repeats are three pairs of release and press. Had one of them counted as a new press,
    // the number of requests would rise above 1.
    for (int i = 0; i < 3; ++i) {
        pressEnter(true);
    }
    releaseEnter();
    EXPECT_EQ(requestCount("POST", "devices/register"), 1u);
    pressEnter();
    releaseEnter();
    EXPECT_EQ(requestCount("POST", "devices/register"), 2u) << "a fresh press tries again";
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterInThePasswordBox,
                         ::testing::Values(EnterKeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           EnterKeyCase{"KeypadEnter", Qt::Key_Enter,
                                                        Qt::KeypadModifier}));

TEST_F(RegistrationTest, AbbrechenAfterRegistrationEndsWithoutRequest) {
    typeInto(device(), kDeviceCode);
    typeInto(password(), kPassword);
    clickWeiter();
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    // Taken after the registration, whose own request must not count. Registering opens no
    // session, so there is nothing to log out when the program ends.
    const auto requests = journal().size();
    QTest::mouseClick(button(*panel(QStringLiteral("CardNumberPanel")), "cancelButton"),
                      Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(journal().size(), requests) << "no session was open";
}

TEST_F(ShellTest, AbbrechenLogsTheSessionOutAndEndsTheProgram) {
    enrol();
    startWindow();
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    api().openSession();  // as the first card check does
    // Makes sure there is a session to close; otherwise the empty list below would prove nothing.
    ASSERT_EQ(simulator().openSessions().size(), 1u);
    QTest::mouseClick(button(*panel(QStringLiteral("CardNumberPanel")), "cancelButton"),
                      Qt::LeftButton);
    EXPECT_TRUE(simulator().openSessions().empty());
    // The logout is the last request, so nothing is sent after the session has been closed.
    EXPECT_EQ(journal().back().method, "DELETE");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->activated());
}

class SignOffTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const QString& key : settings::enrolmentKeys()) {
            // Every enrolment key gets a value, so that its removal can be seen. The token gets
            // the demo device's own, the others a plain "1".
            setting(key, key == Key::token ? demoDeviceToken() : QStringLiteral("1"));
        }
        // Not one of the enrolment keys, so it has to survive the sign-off; the tests below use it
        // as the counter-check.
        setting(Key::apikey, QStringLiteral("eigener-schluessel"));
        // The token is also stored machine-wide, apart from the user's settings, and the sign-off
        // has to remove both copies.
        MachineSettings::writeValue(locations(), MachineSettings::Scope::LocalMachine,
                                    settings::kMachineSection, Key::token, demoDeviceToken());
        // Created and shown without startWindow, so that no start-up request gets into the
        // journal. Showing it matters because the tests tell the end of the program by the window
        // no longer being visible.
        createWindow();
        window->show();
    }

    // The fallback "-" tells a missing value from an empty one, which an empty fallback would not.
    QString machineToken() const {
        return MachineSettings::readValue(locations(), MachineSettings::Scope::LocalMachine,
                                          settings::kMachineSection, Key::token,
                                          QStringLiteral("-"));
    }
};

TEST_F(SignOffTest, QuestionHasItsTitleTextAndButtons) {
    // The answers are used in order: the first question gets yes and the second no.
    prompt.answers = {true, false};
    EXPECT_TRUE(shell::askSignOff(prompt));
    EXPECT_FALSE(shell::askSignOff(prompt));
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Gerät abmelden?"));
    EXPECT_EQ(prompt.boxes[0].text,
              QStringLiteral("Soll dieses Gerät wirklich vom Vendaria System abgemeldet werden?"
                             "\r\n\r\nDieses Gerät kann bis zur nächsten Registrierung nicht mehr "
                             "verwendet werden.\r\n\r\n!!! Dieser Vorgang kann nicht Rückgängig "
                             "gemacht werden !!!"));
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Error);
    EXPECT_TRUE(prompt.boxes[0].yesNo);
}

TEST_F(SignOffTest, YesForgetsTheDeviceAndEndsTheProgram) {
    prompt.answers = {true};
    shell::signOffDevice(prompt, locations(), *window);
    for (const QString& key : settings::enrolmentKeys()) {
        // Compared with the default and not with an empty string, because that is what reading a
        // setting gives once its stored value is gone.
        EXPECT_EQ(setting(key), settings::UserSettings(locations()).defaultOf(key))
            << key.toStdString();
    }
    EXPECT_EQ(machineToken(), QStringLiteral("-"));
    EXPECT_EQ(setting(Key::apikey), QStringLiteral("eigener-schluessel"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(journal().empty()) << "the sign-off makes no service call";
}

// The names the real files hold: the user's keys of section "RetailerApp" and, when the
// machine-wide file still has it, the key "Software\Vendaria".
QStringList storedNames(const platform::SettingsLocations& where) {
    // Opens the file itself and not through UserSettings, whose defaults would hide whether a key
    // is really there.
    QSettings user(settings::UserSettings(where).filePath(), QSettings::IniFormat);
    user.beginGroup(QStringLiteral("RetailerApp"));
    QStringList names = user.childKeys();
    const QSettings machine(MachineSettings::storeFile(where, MachineSettings::Scope::LocalMachine),
                            QSettings::IniFormat);
    // allKeys joins groups with "/", hence the pattern. The section is added once under its own
    // name, however many values it holds, and is left out when it holds none.
    if (!machine.allKeys()
             .filter(QRegularExpression(QStringLiteral("^Software/Vendaria/")))
             .isEmpty()) {
        names.append(settings::kMachineSection);
    }
    return names;
}

TEST_F(SignOffTest, DeletesOneSettingAtATimeInTheSignOffOrder) {
    QStringList before = storedNames(locations());
    QStringList deletedPerStep;
    // The steps are a list of calls that do nothing until invoked, which lets the test look at the
    // files between two of them.
    for (const auto& step : shell::signOffSteps(locations())) {
        step();
        const QStringList after = storedNames(locations());
        QStringList gone;
        for (const QString& name : before) {
            if (!after.contains(name)) {
                gone.append(name);
            }
        }
        // A step that deletes two names gives an entry such as "system+token" and one that deletes
        // nothing an empty entry, so both show up as a difference from the expected list.
        deletedPerStep.append(gone.join(u'+'));
        // The next step is measured against this state; compared with the start, each later step
        // would list the earlier deletions again.
        before = after;
    }
    EXPECT_EQ(
        deletedPerStep,
        (QStringList{QStringLiteral("system"), QStringLiteral("token"), QStringLiteral("touch"),
                     QStringLiteral("close"), QStringLiteral("log"), QStringLiteral("printer"),
                     QStringLiteral("confighelp"), QStringLiteral("Software\\Vendaria")}));
    // What is left in the files after the last step: the one key that the sign-off does not touch.
    EXPECT_EQ(before, QStringList{QStringLiteral("apikey")});
}

TEST_F(SignOffTest, NoChangesNothingAndEndsTheProgram) {
    prompt.answers = {false};
    shell::signOffDevice(prompt, locations(), *window);
    EXPECT_EQ(setting(Key::token), demoDeviceToken());
    EXPECT_EQ(setting(Key::touch), QStringLiteral("1"));
    EXPECT_EQ(machineToken(), demoDeviceToken());
    // The program ends after a no as well; the answer decides just about the settings.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ShellTest, SignedOffTerminalStartsWithRegistration) {
    enrol();
    createWindow();
    prompt.answers = {true};
    shell::signOffDevice(prompt, locations(), *window);
    // Drops the sign-off question, so that boxes from the new start would stand alone.
    prompt.boxes.clear();
    startWindow();
    EXPECT_EQ(visiblePanels(), QStringList{QStringLiteral("RegistrationPanel")});
    // Neither the sign-off nor the start without an enrolment calls the service.
    EXPECT_TRUE(journal().empty());
}

// Shared by the test that expects the hint and the one that expects it to be missing, so both mean
// the same text.
const QString kHint = QStringLiteral("Für das Einstellungsfenster [Strg] + [E] drücken.");

TEST_F(WindowTest, DoubleClickOnTheLogoShowsTheAboutBox) {
    startWindow();
    QTest::mouseDClick(window->logos().logo(0), Qt::LeftButton);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Info"));
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Information);
    EXPECT_FALSE(prompt.boxes[0].yesNo);
    // Just the beginning and the end are compared, which leaves the lines between them free to
    // change.
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("Vendaria Retailer App")));
    EXPECT_TRUE(prompt.boxes[0].text.endsWith(QStringLiteral("\r\n\r\n") + kHint));
}

TEST_F(ShellTest, AboutBoxLeavesOutTheHintWhenConfighelpIsOne) {
    // The enrolment with "14" goes with logo 14, so the double click below goes to that logo and
    // not to logo 0. This also shows that the about box is not tied to a single logo.
    enrol(QStringLiteral("14"));
    setting(Key::confighelp, QStringLiteral("1"));
    startWindow();
    QTest::mouseDClick(window->logos().logo(14), Qt::LeftButton);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_FALSE(prompt.boxes[0].text.contains(kHint));
    // Without the hint the text still ends with its line break.
    EXPECT_TRUE(prompt.boxes[0].text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(ShellTest, InstructionTextOpensTheAboutBoxOnlyOnACompactScreen) {
    enrol();
    startWindow(1080);
    QTest::mouseDClick(label(*panel(QStringLiteral("CardNumberPanel")), "instructionLabel"),
                       Qt::LeftButton);
    EXPECT_TRUE(prompt.boxes.isEmpty());
    // Destroys the first window before the second start, so that the panels looked up below belong
    // to the window on the small screen.
    window.reset();

    // 768 pixels count as a compact screen and 1080 do not. The same double click is made on both,
    // so the height alone makes the difference.
    startWindow(768);
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    QTest::mouseDClick(label(*panel(QStringLiteral("CardNumberPanel")), "instructionLabel"),
                       Qt::LeftButton);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Info"));
}

}  // namespace
}  // namespace shelltest
