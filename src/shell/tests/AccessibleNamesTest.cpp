// What a screen reader or an automation tool finds through the accessibility interface: every
// button, box and label by a German name, and never the characters typed into a masked box.

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "settings/dialog/SettingsDialog.h"
#include "shell/tests/ShellFixture.h"

namespace shelltest {
namespace {

// Reads the bytes as UTF-8, so an umlaut counts as one character: the "ö" in "Einlöse-Betrag" is
// two bytes, which fromLatin1 would turn into two wrong characters.
QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A control without an accessibility interface gives the empty string, so unnamedControls reports
// it just like one whose name is empty.
QString accessibleName(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

// qobject_cast follows the class hierarchy, so a class derived from one of these four counts as
// that kind too.
bool isNamedKind(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr;
}

// The buttons, boxes and labels below root that have no accessible name.
QStringList unnamedControls(QWidget& root) {
    QStringList unnamed;
    // The search goes down through all levels and does not ask for visibility, so the controls of
    // hidden panels are checked as well. The root itself is not among them.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (isNamedKind(widget) && accessibleName(widget).isEmpty()) {
            // The object name makes a failed comparison tell which control is at fault. A control
            // without an object name adds an empty entry, which still makes the list differ from
            // the expected empty one.
            unnamed.append(widget->objectName());
        }
    }
    return unnamed;
}

TEST_F(WindowTest, EveryButtonBoxAndLabelHasAnAccessibleName) {
    createWindow();
    EXPECT_EQ(unnamedControls(*window), QStringList());
}

TEST_F(WindowTest, EveryControlOfTheSettingsDialogHasAnAccessibleName) {
    createWindow();
    // The window is the dialog's parent, yet the dialog lives on the stack: it is destroyed at the
    // end of the test, before the fixture's window, and so is not deleted a second time by its
    // parent.
    settings::SettingsDialog dialog(dialogServices(), window.get());
    EXPECT_EQ(unnamedControls(dialog), QStringList());
    // A list is named by its entry here; its label is told as a relation.
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(dialog.findChild<QWidget*>(qs("printerBox")));
    QStringList labels;
    // The first part of each pair is the interface of the related object, here the label. Exactly
    // one label is expected, so a missing or a second one fails the comparison.
    for (const auto& [other, relation] : list->relations(QAccessible::Label)) {
        labels.append(other->text(QAccessible::Name));
    }
    EXPECT_EQ(labels, QStringList{qs("Bon drucken")});
}

struct NameCase {
    const char* control;
    const char* name;
};

// GoogleTest finds this function by the namespace of its argument, so it has to stay next to
// NameCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.control;
}

class AccessibleName : public WindowTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AccessibleName, SaysWhatTheControlIsFor) {
    createWindow();
    auto* control = window->findChild<QWidget*>(qs(GetParam().control));
    // Tells a wrong object name in the table apart from a control that exists but has no
    // accessible name.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(accessibleName(control), qs(GetParam().name));
}

// The object name becomes part of the test's name, so it must be unique in this list and made of
// letters, digits and underscores. The spoken names may repeat, as "Einlöse-Betrag" does. The
// object names count from 0 and the spoken fields from 1: cardNumberBoxes_3 is "Feld 4".
INSTANTIATE_TEST_SUITE_P(
    Controls, AccessibleName,
    ::testing::Values(
        NameCase{"cardNumberBoxes_0", "Gutschein-Code, Feld 1"},
        NameCase{"cardNumberBoxes_3", "Gutschein-Code, Feld 4"},
        NameCase{"cardNumberBoxes_4", "Gutschein-Code, Scanner-Adresse"},
        NameCase{"employeeCodeBoxes_0", "Mitarbeiter-Code, Feld 1"},
        NameCase{"employeeCodeBoxes_1", "Mitarbeiter-Code, Feld 2"},
        NameCase{"employeeCodeBoxes_3", "Mitarbeiter-Code, Feld 4"},
        NameCase{"employeeCodeBoxes_4", "Mitarbeiter-Code, weitere Zeichen"},
        NameCase{"saleAmountBox", "Betrag"}, NameCase{"redeemAmountBox", "Einlöse-Betrag"},
        NameCase{"deviceCodeBox", "Gerätekennung"}, NameCase{"passwordBox", "Portal-Kennwort"},
        NameCase{"keypadButton_0", "Ziffernblock"}, NameCase{"keypadButton_3", "Ziffernblock"},
        NameCase{"redeemButton", "Einlösen"}, NameCase{"sellButton", "Verkaufen"},
        NameCase{"redeemAmountCaption", "Einlöse-Betrag"}, NameCase{"keypadKeys_11", "C"},
        NameCase{"Picture1_0", "Logo Vendaria"}, NameCase{"Picture1_12", "Logo Brakfeld Aktiv"}),
    [](const auto& info) { return std::string(info.param.control); });

// Everything the accessibility interface tells about a box's content, as one text.
QString everythingTold(QWidget* box) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    QString told;
    // The name is not gathered here, because it is a fixed text and no content, and may hold a
    // digit of its own, as in "Feld 1".
    for (auto kind : {QAccessible::Description, QAccessible::Value, QAccessible::Help,
                      QAccessible::Accelerator}) {
        told += face->text(kind) + QLatin1Char('|');
    }
    if (QAccessibleTextInterface* text = face->textInterface()) {
        const int count = text->characterCount();
        told += text->text(0, count) + QLatin1Char('|');
        // The end offset is included because it is a valid cursor position, the one after the last
        // character: four typed characters give the offsets 0 to 4.
        for (int offset = 0; offset <= count; ++offset) {
            for (auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                  QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                int start = 0;
                int end = 0;
                // These calls are asked besides text() because each is a way of its own to the
                // content; masking one of them does not prove that the others are masked.
                told += text->textAtOffset(offset, boundary, &start, &end);
                told += text->textBeforeOffset(offset, boundary, &start, &end);
                told += text->textAfterOffset(offset, boundary, &start, &end);
            }
            int start = 0;
            int end = 0;
            told += text->attributes(offset, &start, &end);
        }
    }
    if (QAccessibleValueInterface* value = face->valueInterface()) {
        told += value->currentValue().toString();
    }
    return told;
}

class MaskedBox : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MaskedBox, NeverTellsWhatWasTyped) {
    createWindow();
    auto* box = window->findChild<QLineEdit*>(qs(GetParam()));
    ASSERT_NE(box, nullptr);
    // A disabled box takes no keys, so it is enabled here whatever state the window gave it at
    // creation.
    box->setEnabled(true);
    QTest::keyClicks(box, qs("8576"));
    // Without this check a box that took no keys would pass the test, as there would be nothing to
    // tell.
    ASSERT_EQ(box->text(), qs("8576"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(box)->state().passwordEdit);
    const QString told = everythingTold(box);
    // Looking for single digits catches a partial leak too, such as one character told at one
    // offset.
    for (QChar typed : qs("8576")) {
        EXPECT_FALSE(told.contains(typed)) << "\"" << told.toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, MaskedBox,
                         ::testing::Values("employeeCodeBoxes_0", "employeeCodeBoxes_1",
                                           "employeeCodeBoxes_2", "employeeCodeBoxes_3",
                                           "passwordBox"));

}  // namespace
}  // namespace shelltest
