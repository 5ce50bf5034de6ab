// The real settings dialog driven with keys and clicks: printers from a private CUPS
// scheduler, serial ports on pseudo-terminals, settings in real files.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "settings/dialog/SettingsDialog.h"
#include "settings/dialog/SettingsDialogHost.h"
#include "support/PrivateCupsScheduler.h"
#include "support/TempSettingsLocations.h"
#include "support/linux/PseudoTerminal.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

// Stands in the global namespace, where QString is declared, because GoogleTest finds PrintTo() by
// the namespace of its argument. Failures then show readable text instead of single characters.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

namespace Key = settings::Key;
using settings::SettingsDialog;

// The shell's part, recorded: the sign-off question is answered from a script (default "Nein").
class RecordingHost : public settings::SettingsDialogHost {
public:
    bool askSignOff() override {
        ++questions;
        // Answers are used up from the front, one for each question.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void signOffDevice() override { ++signOffs; }
    // Only counts and returns, so save() runs on to accept() and a test can look at the closed
    // dialog and the stores afterwards.
    void endProgramAtOnce() override { ++programEnds; }

    QList<bool> answers;
    int questions = 0;
    int signOffs = 0;
    int programEnds = 0;
};

// Fixes the order of machineValues() and userValues(): an expected {"1", "0", "1", "", "0"} reads
// as touch, close, log, printer, confighelp.
const QStringList kFiveKeys = {Key::touch, Key::close, Key::log, Key::printer, Key::confighelp};

// Runs the dialog against temporary settings files and a recording host. The dialog reads its
// settings in the constructor, so a test must call store() and change the port map before open().
class SettingsDialogTest : public ::testing::Test {
protected:
    // One scheduler with the printers A and B for all cases.
    static void SetUpTestSuite() {
        if (testsupport::PrivateCupsScheduler::program().isEmpty()) {
            return;
        }
        s_cups = std::make_unique<testsupport::PrivateCupsScheduler>();
        // Each of the three calls reports failure by a non-empty text. Any failure drops the
        // scheduler, and the null pointer then makes SetUp() fail in each case.
        if (!s_cups->start().isEmpty() || !s_cups->addPrinter(QStringLiteral("A")).isEmpty() ||
            !s_cups->addPrinter(QStringLiteral("B")).isEmpty()) {
            s_cups.reset();
        }
    }
    static void TearDownTestSuite() { s_cups.reset(); }

    void SetUp() override {
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so no case goes
        // on without printers or ports.
        ASSERT_TRUE(s_cups) << "no private CUPS scheduler (scripts/install-deps.sh installs cups)";
        ASSERT_TRUE(com1.isOpen() && com3.isOpen());
        TempSettingsLocations::writeTerminalConf(
            temp.where().userConfigDir, portMap({{1, com1.slavePath()}, {3, com3.slavePath()}}));
        owner.show();
    }

    // Destroys the dialog while the host, printers and probe it refers to still exist.
    void TearDown() override { dialog.reset(); }

    // A [Serial] section that maps every port number, so the machine's own serial ports do not
    // count: the given ports to their devices, all others to a file that does not exist.
    QByteArray portMap(const QList<std::pair<int, QString>>& present) const {
        QByteArray conf = "[Serial]\n";
        for (int port = 1; port <= 16; ++port) {
            QString device = temp.root() + QStringLiteral("/no-such-tty");
            for (const auto& [number, path] : present) {
                // Keeps the missing file unless the number matches. With only port 1 given as
                // /dev/pts/5, the lines are COM1=/dev/pts/5, COM2=<root>/no-such-tty and so on up
                // to COM16.
                device = number == port ? path : device;
            }
            conf += "COM" + QByteArray::number(port) + "=" + device.toLocal8Bit() + "\n";
        }
        return conf;
    }

    // Can be called again within a test: the new dialog reads the stores afresh and replaces the
    // previous one. The wait lets the window appear before keys and clicks are sent to it.
    SettingsDialog& open() {
        dialog = std::make_unique<SettingsDialog>(
            settings::SettingsDialogServices{printers, probe, temp.where(), host}, &owner);
        dialog->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in
        // functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    void store(const QString& key, const QString& value) const { user().write(key, value); }
    settings::UserSettings user() const { return settings::UserSettings(temp.where()); }
    // The default "-" tells a value that was never written from one saved as "", which is what the
    // no-receipt entry is stored as.
    QString machine(const QString& key) const {
        return MachineSettings::readValue(temp.where(), MachineSettings::Scope::LocalMachine,
                                          settings::kMachineSection, key, QStringLiteral("-"));
    }
    QStringList machineValues() const {
        QStringList values;
        for (const QString& key : kFiveKeys) {
            values << machine(key);
        }
        return values;
    }
    QStringList userValues() const {
        QStringList values;
        for (const QString& key : kFiveKeys) {
            values << user().read(key, QStringLiteral("-"));
        }
        return values;
    }

    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < printerBox()->count(); ++i) {
            texts << printerBox()->itemText(i);
        }
        return texts;
    }

    // The dialog's controls, found by their objectName as an outside tool would.
    template <class T>
    T* control(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            ADD_FAILURE() << "the dialog has no " << name;
            // Ends the test here, since callers use the pointer unchecked. GoogleTest catches the
            // exception, and the failure added before it names the missing control.
            throw std::runtime_error("no such control");
        }
        return found;
    }
    ui::ClickableLabel* noticeLabel() const { return control<ui::ClickableLabel>("noticeLabel"); }
    QCheckBox* touchBox() const { return control<QCheckBox>("touchBox"); }
    QCheckBox* closeBox() const { return control<QCheckBox>("closeBox"); }
    QCheckBox* configHelpBox() const { return control<QCheckBox>("configHelpBox"); }
    QCheckBox* logBox() const { return control<QCheckBox>("logBox"); }
    ui::ClickableLabel* printerLabel() const { return control<ui::ClickableLabel>("printerLabel"); }
    QComboBox* printerBox() const { return control<QComboBox>("printerBox"); }
    QCheckBox* signOffBox() const { return control<QCheckBox>("signOffBox"); }
    ui::Button* cancelButton() const { return control<ui::Button>("cancelButton"); }
    ui::Button* saveButton() const { return control<ui::Button>("saveButton"); }

    // QTest clicks the centre of the widget. That toggles a check box because the layout keeps
    // each one only as wide as its text.
    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // FlagLoad and PrinterLoad inherit the suite set-up, so each suite starts its own scheduler
    // here and drops it before the next suite begins.
    static inline std::unique_ptr<testsupport::PrivateCupsScheduler> s_cups;
    TempSettingsLocations temp;
    testsupport::PseudoTerminal com1;
    testsupport::PseudoTerminal com3;
    platform::CupsPrinterSystem printers;
    platform::SysfsSerialPortProbe probe;
    RecordingHost host;
    QWidget owner;
    // Declared after owner and so destroyed before it. The other way round, owner would delete the
    // dialog as its child and this pointer would delete it a second time.
    std::unique_ptr<SettingsDialog> dialog;
};

// The positions matter too: PrinterCase::selected counts along this list, from 0 for no receipt to
// 4 for COM3.
const QStringList kFullList = {QStringLiteral("< Kein Ausdruck >"), QStringLiteral("A"),
                               QStringLiteral("B"), QStringLiteral("A2 Micro an COM1"),
                               QStringLiteral("A2 Micro an COM3")};

TEST_F(SettingsDialogTest, ListHoldsNoReceiptThenThePrintersThenThePresentPorts) {
    open();
    EXPECT_EQ(entries(), kFullList);
    EXPECT_EQ(printerBox()->currentIndex(), 0);
    EXPECT_FALSE(printerBox()->isEditable());
}

TEST_F(SettingsDialogTest, WithoutSerialPortsTheListEndsWithThePrinters) {
    // Replaces the file from SetUp() before the dialog reads it; now all 16 ports point to a file
    // that does not exist.
    TempSettingsLocations::writeTerminalConf(temp.where().userConfigDir, portMap({}));
    open();
    EXPECT_EQ(entries(), kFullList.mid(0, 3));
}

TEST_F(SettingsDialogTest, LooksAsDesigned) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Einstellungen"));
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The mask is needed because the flags also carry the title bar and close button hints.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    // A fixed-size layout sets both limits to the same size once the dialog has been laid out.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";

    // From top to bottom, with their texts.
    const QList<std::pair<QWidget*, QString>> controls = {
        {noticeLabel(), "Einstellungen bitte nur in Rücksprache mit Vendaria ändern."},
        {touchBox(), "Touch-Bildschirm (Ziffernblock)"},
        {closeBox(), "Programm beenden"},
        {configHelpBox(), "Kein Hinweis zu diesem Dialog"},
        {logBox(), "Protokolldatei schreiben"},
        {printerLabel(), "Bon drucken"},
        {signOffBox(), "Gerät abmelden"},
        {cancelButton(), "Abbrechen"}};
    // Starts below 0 so that a first control at the very top, y = 0, would still pass.
    int lastTop = -1;
    for (const auto& [control, text] : controls) {
        // Read as a Qt property because the labels, check boxes and buttons are handled here as
        // plain QWidget pointers, which have no text().
        EXPECT_EQ(control->property("text").toString(), text);
        EXPECT_GT(control->y(), lastTop) << text.toStdString();
        lastTop = control->y();
    }
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(saveButton()->y(), cancelButton()->y());
    EXPECT_GT(saveButton()->x(), cancelButton()->x());
    EXPECT_GT(printerBox()->x(), printerLabel()->x());
    EXPECT_EQ(noticeLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(signOffBox()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Guards against the red colour being set on the whole dialog instead of on the one box.
    EXPECT_NE(touchBox()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(signOffBox()->isChecked());
}

// A check box is ticked only for the stored text "1".
struct FlagCase {
    const char* stored;  // nullptr: never stored
    bool ticked;
};

void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << (c.stored ? '"' + std::string(c.stored) + '"' : std::string("absent"));
}

class FlagLoad : public SettingsDialogTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagLoad, TicksTheBoxOnlyForExactlyOne) {
    if (GetParam().stored != nullptr) {
        for (const QString& key : {Key::touch, Key::close, Key::log, Key::confighelp}) {
            store(key, QString::fromLatin1(GetParam().stored));
        }
    }
    open();
    for (QCheckBox* box : {touchBox(), closeBox(), logBox(), configHelpBox()}) {
        EXPECT_EQ(box->isChecked(), GetParam().ticked) << box->objectName().toStdString();
    }
}

// The texts with a blank show that nothing is trimmed, and "2" and "ja" that no other text counts
// as on.
INSTANTIATE_TEST_SUITE_P(Stored, FlagLoad,
                         ::testing::Values(FlagCase{"1", true}, FlagCase{" 1", false},
                                           FlagCase{"1 ", false}, FlagCase{"0", false},
                                           FlagCase{"", false}, FlagCase{"2", false},
                                           FlagCase{"ja", false}, FlagCase{nullptr, false}));

// Only two of the four flags are set. FlagLoad gives all four the same text and so would not
// notice two boxes with swapped keys.
TEST_F(SettingsDialogTest, EachBoxFollowsItsOwnSetting) {
    store(Key::close, QStringLiteral("1"));
    store(Key::confighelp, QStringLiteral("1"));
    open();
    EXPECT_FALSE(touchBox()->isChecked());
    EXPECT_TRUE(closeBox()->isChecked());
    EXPECT_FALSE(logBox()->isChecked());
    EXPECT_TRUE(configHelpBox()->isChecked());
}

// The stored printer selects the entry of exactly that text, else "< Kein Ausdruck >".
struct PrinterCase {
    // Must not be nullptr, unlike in FlagCase: PrintTo() streams it without a check.
    const char* stored;
    int selected;
};

void PrintTo(const PrinterCase& c, std::ostream* out) {
    *out << '"' << c.stored << '"';
}

class PrinterLoad : public SettingsDialogTest, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(PrinterLoad, SelectsTheEqualEntry) {
    store(Key::printer, QString::fromUtf8(GetParam().stored));
    open();
    EXPECT_EQ(printerBox()->currentIndex(), GetParam().selected);
}

// COM2 is mapped to a missing file, so its entry is not in the list and the choice falls back to
// 0. " B" and "b" show that blanks and case count.
INSTANTIATE_TEST_SUITE_P(Stored, PrinterLoad,
                         ::testing::Values(PrinterCase{"B", 2}, PrinterCase{"A", 1},
                                           PrinterCase{"A2 Micro an COM3", 4},
                                           PrinterCase{"A2 Micro an COM2", 0},
                                           PrinterCase{"Laser", 0}, PrinterCase{"", 0},
                                           PrinterCase{" B", 0}, PrinterCase{"b", 0},
                                           PrinterCase{"< Kein Ausdruck >", 0}));

// "B" is index 2 of five entries, so four clicks lead to 3, 4, 0 and 1.
TEST_F(SettingsDialogTest, BonDruckenStepsThroughTheListAndWrapsAround) {
    store(Key::printer, QStringLiteral("B"));
    open();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        click(printerLabel());
        seen << printerBox()->currentText();
    }
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("A2 Micro an COM1"), QStringLiteral("A2 Micro an COM3"),
                           QStringLiteral("< Kein Ausdruck >"), QStringLiteral("A")}));
}

TEST_F(SettingsDialogTest, SavingUnchangedRewritesAllFiveInBothStoresAndEndsTheProgram) {
    store(Key::touch, QStringLiteral("1"));
    store(Key::log, QStringLiteral("1"));
    store(Key::printer, QStringLiteral("Laser"));  // no longer installed
    store(Key::confighelp, QStringLiteral(" 1"));
    open();
    click(saveButton());

    // "close" was never stored and is saved as "0". "Laser" matches no entry and becomes "", and "
    // 1" left its box unticked and becomes "0".
    const QStringList expected = {"1", "0", "1", "", "0"};
    EXPECT_EQ(machineValues(), expected);
    EXPECT_EQ(userValues(), expected);
    EXPECT_EQ(host.programEnds, 1);
    EXPECT_EQ(host.signOffs, 0);
    EXPECT_EQ(host.questions, 0);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, SavesWhatWasChosenWithKeysAndClicks) {
    store(Key::close, QStringLiteral("1"));
    open();
    click(touchBox());
    click(closeBox());
    logBox()->setFocus();
    QTest::keyClick(logBox(), Qt::Key_Space);
    printerBox()->setFocus();
    QTest::keyClick(printerBox(), Qt::Key_Down);
    QTest::keyClick(printerBox(), Qt::Key_Down);
    // The list starts at index 0, the two Down keys lead to 2, which is "B", and this click leads
    // to 3, the printer on COM1.
    click(printerLabel());  // and one step further
    click(saveButton());

    const QStringList expected = {"1", "0", "1", "A2 Micro an COM1", "0"};
    EXPECT_EQ(machineValues(), expected);
    EXPECT_EQ(userValues(), expected);
    EXPECT_EQ(host.programEnds, 1);
}

TEST_F(SettingsDialogTest, MachineStoreThatCannotBeWrittenStillLeavesTheUserValues) {
    QFile blocker(temp.root() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where a directory is needed, so the machine-wide store cannot be
    // created below it. Set before open() because the dialog's services hold the locations by
    // value.
    temp.where().systemConfigDirs = {temp.root() + "/blocker/xdg"};
    store(Key::printer, QStringLiteral("A"));
    open();
    click(logBox());
    click(saveButton());

    // machine() reads from the same blocked place, so "-" for all five means that nothing was
    // written.
    EXPECT_EQ(machineValues(), QStringList(5, QStringLiteral("-")));
    EXPECT_EQ(userValues(), (QStringList{"0", "0", "1", "A", "0"}));
    EXPECT_EQ(host.programEnds, 1);
}

// The box and the list are changed first, so a save by mistake would show up in the stores.
TEST_F(SettingsDialogTest, AbbrechenClosesWithoutSavingOrEnding) {
    open();
    click(touchBox());
    click(printerLabel());
    click(cancelButton());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(userValues(), QStringList(5, QStringLiteral("-")));
    EXPECT_EQ(machineValues(), QStringList(5, QStringLiteral("-")));
    EXPECT_EQ(host.programEnds, 0);
}

// A check box does not use Return itself; the key goes on to the dialog, which would press its
// default button. Without one, the dialog stays open and nothing is saved.
TEST_F(SettingsDialogTest, ReturnInTheDialogPressesNoButton) {
    open();
    touchBox()->setFocus();
    QTest::keyClick(touchBox(), Qt::Key_Return);
    printerBox()->setFocus();
    QTest::keyClick(printerBox(), Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(host.programEnds, 0);
    EXPECT_EQ(userValues(), QStringList(5, QStringLiteral("-")));
}

// The numeric keypad's Enter reaches a focused button as Key_Enter with the keypad modifier.
TEST_F(SettingsDialogTest, KeypadEnterOnAFocusedButtonPressesIt) {
    open();
    cancelButton()->setFocus();
    QTest::keyClick(cancelButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(dialog->isVisible()) << "\"Abbrechen\" closes the dialog";
    EXPECT_EQ(host.programEnds, 0);

    // The first dialog is closed, so the second half needs a new one. The stores are still empty,
    // which is why saving gives four times "0" and no printer.
    open();
    saveButton()->setFocus();
    QTest::keyClick(saveButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(userValues(), (QStringList{"0", "0", "0", "", "0"}));
    EXPECT_EQ(host.programEnds, 1) << "\"Speichern\" saves and ends the program";
}

TEST_F(SettingsDialogTest, TickingGeraetAbmeldenAsksAndAnythingButYesClearsTheBox) {
    open();
    // The first click is answered "Nein" and the second "Ja". The box is clear again after the
    // first, so the second click ticks it anew and asks again.
    host.answers = {false, true};
    click(signOffBox());
    EXPECT_EQ(host.questions, 1);
    EXPECT_FALSE(signOffBox()->isChecked());

    click(signOffBox());
    EXPECT_EQ(host.questions, 2);
    EXPECT_TRUE(signOffBox()->isChecked());

    signOffBox()->setFocus();
    QTest::keyClick(signOffBox(), Qt::Key_Space);  // clearing asks nothing
    EXPECT_EQ(host.questions, 2);
    EXPECT_FALSE(signOffBox()->isChecked());
    EXPECT_EQ(host.signOffs, 0);
}

TEST_F(SettingsDialogTest, SavingWithGeraetAbmeldenSignsOffAndWritesNothing) {
    store(Key::touch, QStringLiteral("1"));
    // Keeps the bytes of the user's file, so that even a rewrite that changed only its layout
    // would be noticed.
    const QByteArray before = [this] {
        QFile file(user().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    open();
    // Without this answer the host would say "Nein", the box would be cleared and "Speichern"
    // would save as usual.
    host.answers = {true};
    // An unsaved change, so that the file would differ if the settings were written after all.
    click(logBox());
    click(signOffBox());
    click(saveButton());

    EXPECT_EQ(host.signOffs, 1);
    EXPECT_EQ(host.programEnds, 0) << "the sign-off ends the program itself";
    EXPECT_EQ(machineValues(), QStringList(5, QStringLiteral("-")));
    QFile file(user().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
