// Ctrl+E on the real main window opens the real settings dialog; saving and the sign-off
// through the shell.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

#include "panels/CardNumberPanel.h"
#include "settings/MachineSettings.h"
#include "settings/dialog/SettingsDialog.h"
#include "shell/RegistrationPanel.h"
#include "shell/tests/ShellFixture.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace shelltest {
namespace {

using settings::SettingsDialog;

QCheckBox* checkBox(const SettingsDialog& dialog, const char* name) {
    return paneltest::control<QCheckBox>(dialog, QString::fromLatin1(name));
}

// Records the key presses other than the modifier keys themselves that reach one control.
class KeyRecorder : public QObject {
public:
    // The recorder installs itself as an event filter and has no parent. Qt drops the filter when
    // either object is destroyed, so a recorder local to a test may go before the control does.
    explicit KeyRecorder(QWidget* control) { control->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto code = Qt::Key(key->key());
            // QTest sends a separate press for each held modifier before the key itself, so
            // Ctrl+Shift+E arrives as three presses. Dropping the modifier presses leaves one
            // entry, E with both modifiers.
            if (code != Qt::Key_Control && code != Qt::Key_Shift && code != Qt::Key_Alt) {
                keys.append(QKeyCombination(key->modifiers(), code));
            }
        }
        // Returning false lets the event travel on to the control, so recording does not change
        // what the key does.
        return false;
    }
    QList<QKeyCombination> keys;
};

class SettingsKeyTest : public ShellTest {
protected:
    // The printer list is filled before a test starts the window, so each settings dialog opened
    // later finds A and B.
    void SetUp() override {
        ShellTest::SetUp();
        printers.printers = {QStringLiteral("A"), QStringLiteral("B")};
    }

    // Presses keys; when they open the settings dialog modally, runs whileOpen in it (and
    // closes it if whileOpen leaves it open). True when the dialog was opened.
    bool withDialog(const std::function<void()>& press,
                    const std::function<void(SettingsDialog&)>& whileOpen = {}) {
        bool opened = false;
        // A modal dialog keeps press() from returning until it closes, so the work inside the
        // dialog has to come from a timer that fires in the dialog's own event loop.
        QTimer poll;
        // Single shot means the callback rearms itself only while no dialog is found. Once
        // whileOpen runs, events it processes cannot start it a second time.
        poll.setSingleShot(true);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                poll.start();
                return;
            }
            opened = true;
            modalOwner = dialog->parentWidget();
            if (whileOpen) {
                whileOpen(*dialog);
            }
            // whileOpen may already have closed the dialog by saving or cancelling. Otherwise it
            // is rejected here, because press() would never return while it stays open.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        // The timer must be armed before press(), which blocks once the dialog opens.
        poll.start(0);
        press();
        // When the keys open nothing, the timer may still be pending. It is stopped so that the
        // callback does not run after the attempt is over.
        poll.stop();
        return opened;
    }

    void pressIn(QWidget* control, Qt::KeyboardModifiers modifiers, Qt::Key key = Qt::Key_E) {
        QTest::keyClick(control, key, modifiers);
    }

    // Reads the machine-wide section directly, without the profile's settings. A missing value
    // comes back as "-", which keeps it apart from a stored empty text.
    QString machine(const QString& key) const {
        return MachineSettings::readValue(locations(), MachineSettings::Scope::LocalMachine,
                                          settings::kMachineSection, key, QStringLiteral("-"));
    }

    // Parent of the dialog that withDialog saw last. It stays null until a dialog has opened and
    // is not cleared between calls.
    QWidget* modalOwner = nullptr;
};

struct KeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    bool opens;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsKey : public SettingsKeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsKey, OpensTheDialogOnlyWithCtrlAndIsNotConsumed) {
    startWindow();
    QLineEdit* box = paneltest::control<QLineEdit>(*panel(QStringLiteral("RegistrationPanel")),
                                                   QStringLiteral("deviceCodeBox"));
    // No device is enrolled here, so the window starts on the registration panel with this box
    // focused.
    ASSERT_EQ(focusName(), QStringLiteral("deviceCodeBox"));
    KeyRecorder seen(box);

    const bool opened = withDialog([&] { pressIn(box, GetParam().modifiers, GetParam().key); });

    EXPECT_EQ(opened, GetParam().opens);
    if (opened) {
        EXPECT_EQ(modalOwner, window.get());
    }
    // Exactly one entry shows that the key was neither swallowed by the shortcut nor delivered
    // twice, whether or not the dialog opened.
    ASSERT_EQ(seen.keys.size(), 1) << "the focused box gets the key as well";
    EXPECT_EQ(seen.keys[0], QKeyCombination(GetParam().modifiers, GetParam().key));
    EXPECT_TRUE(window->isVisible());
}

// Ctrl with E opens the dialog whatever Shift and Alt add; E without Ctrl, or Ctrl with another
// letter, does not. The names become part of the test names, so they may hold only letters, digits
// and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsKey,
    ::testing::Values(
        KeyCase{"Ctrl_E", Qt::ControlModifier, Qt::Key_E, true},
        KeyCase{"Ctrl_Shift_E", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E, true},
        KeyCase{"Ctrl_Alt_E", Qt::ControlModifier | Qt::AltModifier, Qt::Key_E, true},
        KeyCase{"Ctrl_Shift_Alt_E", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
                Qt::Key_E, true},
        KeyCase{"E", Qt::NoModifier, Qt::Key_E, false},
        KeyCase{"Shift_E", Qt::ShiftModifier, Qt::Key_E, false},
        KeyCase{"Alt_E", Qt::AltModifier, Qt::Key_E, false},
        KeyCase{"Ctrl_D", Qt::ControlModifier, Qt::Key_D, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsKeyTest, AbbrechenReturnsToTheWindowWithNothingSaved) {
    enrol();
    startWindow();
    ASSERT_EQ(visiblePanels(), QStringList{QStringLiteral("CardNumberPanel")});
    // Counted after the start, so requests made while the window came up do not matter.
    const auto requests = journal().size();
    ASSERT_TRUE(withDialog(
        [&] {
            pressIn(box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", 0),
                    Qt::ControlModifier);
        },
        [](SettingsDialog& dialog) {
            QTest::mouseClick(checkBox(dialog, "touchBox"), Qt::LeftButton);
            QTest::mouseClick(button(dialog, "cancelButton"), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
        }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->activated());
    EXPECT_EQ(setting(Key::touch), QStringLiteral("0"));
    // The "0" above is also what an unset value reads as, so only the missing machine entry proves
    // that nothing was written.
    EXPECT_EQ(machine(Key::touch), QStringLiteral("-"));
    EXPECT_EQ(journal().size(), requests);
}

TEST_F(SettingsKeyTest, SpeichernEndsTheProgramAtOnceAndTheNextStartReadsTheSetting) {
    enrol();
    startWindow();
    const auto requests = journal().size();
    ASSERT_TRUE(withDialog(
        [&] {
            pressIn(box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", 0),
                    Qt::ControlModifier);
        },
        [](SettingsDialog& dialog) {
            QTest::mouseClick(label(dialog, "printerLabel"), Qt::LeftButton);
            QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);
        }));
    EXPECT_FALSE(window->isVisible());
    // startWindow waited for this flag to become true; it must still be true after the window has
    // gone.
    EXPECT_TRUE(window->activated()) << "the window's closing steps did not run";
    EXPECT_EQ(journal().size(), requests) << "no service call";
    EXPECT_EQ(setting(Key::printer), QStringLiteral("A"));
    EXPECT_EQ(machine(Key::printer), QStringLiteral("A"));

    // The old window is destroyed first. createWindow builds the new one before assigning it, so
    // without this both would exist at once.
    window.reset();
    startWindow();
    QString selected;
    ASSERT_TRUE(withDialog(
        [&] {
            pressIn(box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", 0),
                    Qt::ControlModifier);
        },
        [&](SettingsDialog& dialog) {
            // The text is read while the dialog is open. withDialog then rejects the dialog, so
            // this second visit saves nothing.
            selected =
                paneltest::control<QComboBox>(dialog, QStringLiteral("printerBox"))->currentText();
        }));
    EXPECT_EQ(selected, QStringLiteral("A"));
}

class SettingsSignOffTest : public SettingsKeyTest {
protected:
    void SetUp() override {
        SettingsKeyTest::SetUp();
        enrol();
        // "1" differs from the default "0", so a test can tell a kept value from a deleted one.
        // This and the machine token must be stored before the window starts.
        setting(Key::touch, QStringLiteral("1"));
        MachineSettings::writeValue(locations(), MachineSettings::Scope::LocalMachine,
                                    settings::kMachineSection, Key::token, demoDeviceToken());
        startWindow();
        requestsAtStart = journal().size();
    }

    // Ticks "Gerät abmelden", answering the question with Yes, changes a box and saves.
    void signOffThroughTheDialog() {
        // A failed ASSERT leaves only this helper, not the calling test. The prompt's answers must
        // be set before the call.
        ASSERT_TRUE(withDialog(
            [&] {
                pressIn(box(*panel(QStringLiteral("CardNumberPanel")), "cardNumberBoxes", 0),
                        Qt::ControlModifier);
            },
            [](SettingsDialog& dialog) {
                // The stored "1" shows as a ticked box, so this click unticks it and an ordinary
                // save would change the value.
                QTest::mouseClick(checkBox(dialog, "touchBox"), Qt::LeftButton);
                QTest::mouseClick(checkBox(dialog, "signOffBox"), Qt::LeftButton);
                EXPECT_TRUE(checkBox(dialog, "signOffBox")->isChecked());
                QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);
            }));
    }

    std::size_t requestsAtStart = 0;
};

TEST_F(SettingsSignOffTest, YesTwiceForgetsTheDeviceAndEndsTheProgram) {
    // The first answer is used when the box is ticked, the second when the dialog is saved.
    prompt.answers = {true, true};
    signOffThroughTheDialog();
    ASSERT_EQ(prompt.boxes.size(), 2);
    for (const auto& box : prompt.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Gerät abmelden?"));
        EXPECT_TRUE(box.yesNo);
    }
    EXPECT_EQ(setting(Key::token), QString());
    EXPECT_EQ(setting(Key::touch), QStringLiteral("0")) << "deleted, so the default";
    // SetUp stored the token in the machine section as well, so the sign-off has to remove it from
    // both places.
    EXPECT_EQ(machine(Key::token), QStringLiteral("-"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(journal().size(), requestsAtStart) << "the sign-off makes no service call";
}

TEST_F(SettingsSignOffTest, NoAtTheSecondQuestionEndsTheProgramAndWritesNothing) {
    prompt.answers = {true, false};
    signOffThroughTheDialog();
    EXPECT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(setting(Key::token), demoDeviceToken());
    EXPECT_EQ(setting(Key::touch), QStringLiteral("1")) << "the unticked box was not saved";
    EXPECT_EQ(machine(Key::token), demoDeviceToken());
    // SetUp wrote touch only through the profile's settings, so an entry here could come only from
    // a save.
    EXPECT_EQ(machine(Key::touch), QStringLiteral("-"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(journal().size(), requestsAtStart);
}

}  // namespace
}  // namespace shelltest
