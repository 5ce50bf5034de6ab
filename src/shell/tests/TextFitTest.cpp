// Every text that the panels, the settings dialog and the about box can show fits its control
// whole, measured with the font the terminal really gets here (the design's Segoe UI, or the
// face that stands in for it). Each case prints its widest text with the width it needs and
// the width it has.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "settings/SystemCodes.h"
#include "settings/dialog/SettingsDialog.h"
#include "shell/AboutBox.h"
#include "shell/tests/ShellFixture.h"
#include "ui/DesignFont.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/Panel.h"

namespace shelltest {
namespace {

// Room a control needs for a text and room it has, in pixels.
struct Fit {
    int needWidth = 0;
    int hasWidth = 0;
    int needHeight = 0;
    int hasHeight = 0;

    // Both directions count, and a text that fills its control to the last pixel still fits.
    bool fits() const { return needWidth <= hasWidth && needHeight <= hasHeight; }
};

// A label wraps at blanks, so it needs the width of its widest wrapped line (a word longer
// than the label makes that wider than the label) and the height of the wrapped lines;
// without wrapping it needs its widest line.
Fit labelFit(QLabel& label, const QString& text) {
    // The text stays in the label afterwards, so measuring changes the window under test. The room
    // comes from contentsRect(), which leaves out the frame and margins.
    label.setText(text);
    const QFontMetrics metrics(label.font());
    const QRect contents = label.contentsRect();
    Fit fit{0, contents.width(), 0, contents.height()};
    // The texts break lines with "\r\n". The carriage return is dropped so that it cannot add to a
    // measured width; the "\n" alone still breaks the line.
    const QString flat = QString(text).remove(QLatin1Char('\r'));
    if (label.wordWrap()) {
        // The rectangle has the label's real width, which decides where lines break, but a height
        // far beyond any text, so that the result tells the height needed and not the height
        // available.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, contents.width(), 100000),
                                                   Qt::TextWordWrap | int(label.alignment()), flat);
        fit.needWidth = wrapped.width();
        fit.needHeight = wrapped.height();
    } else {
        // Two lines such as "Daten werden verarbeitet" and the dot below it need the width of the
        // longer one and twice the font's height. An empty text still counts as one line.
        const QStringList lines = flat.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            fit.needWidth = qMax(fit.needWidth, metrics.horizontalAdvance(line));
        }
        fit.needHeight = static_cast<int>(lines.size()) * metrics.height();
    }
    return fit;
}

// A box shows its text (masked where it masks) between its frame and the margins that
// QLineEdit keeps on either side, with room for the caret.
Fit lineEditFit(QLineEdit& box, const QString& text) {
    // These two come on top of the text: a text 40 pixels wide needs 40 + 2 * 2 + 1 = 45.
    constexpr int kLineEditMargin = 2;
    constexpr int kCaret = 1;
    box.setText(text);
    // QLineEdit keeps its own way of filling this option protected, so it is built here by hand.
    // Frame width and sunken state must be set before the style is asked, since the contents
    // rectangle depends on them.
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // The style knows the frame but not the text margins set on the box itself, so those are taken
    // off afterwards.
    const QRect contents = box.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    const QFontMetrics metrics(box.font());
    // The width is taken from displayText(), because a masking box draws its mask characters,
    // which may be wider or narrower than the text typed.
    return {metrics.horizontalAdvance(box.displayText()) + 2 * kLineEditMargin + kCaret,
            contents.width(), metrics.height(), contents.height()};
}

// Buttons, check boxes and lists ask their style what their text and icon need.
Fit sizeHintFit(QWidget& control) {
    // The hint has to be read after the text was set, since it is worked out from the current
    // content. The room is the whole control, because the hint includes the frame and padding.
    return {control.sizeHint().width(), control.width(), control.sizeHint().height(),
            control.height()};
}

// Puts the text into the control and picks the way to measure it by the control's type. Labels and
// line edits are measured directly; buttons, check boxes and lists are first given the text and
// then share the size hint. The text is left in the control.
Fit measure(QWidget& control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        return labelFit(*label, text);
    }
    if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        return lineEditFit(*box, text);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        button->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(&control)) {
        // A list's entry is selected, not written, so the text must be one of its entries. For any
        // other text findText() gives -1, which clears the selection.
        list->setCurrentIndex(list->findText(text));
    }
    return sizeHintFit(control);
}

// One control and every text it can show; the widest decides.
struct FitCase {
    // For the window this is a path such as "SalePanel/sellButton", for the dialog a plain object
    // name. Only the pointer is kept, so it must point to a string that outlives the case, such as
    // a literal.
    const char* control;
    QStringList texts;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.control;
}

std::string utf8(const QString& text) {
    // A line break is spelled out as visible characters, so that each text stays within one row of
    // the printed table. The copy is needed because replace() changes the string it is called on.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString();
}

// Measures every text of the case in control, reports the widest one as a table row and
// checks that all of them fit.
void expectWholeTexts(QWidget& control, const FitCase& c) {
    Fit widest;
    QString widestText;
    for (const QString& text : c.texts) {
        const Fit fit = measure(control, text);
        // An EXPECT and not an ASSERT, so that the remaining texts are still measured and the row
        // is still printed after one text has failed.
        EXPECT_TRUE(fit.fits()) << c.control << " cuts \"" << utf8(text) << "\": needs "
                                << fit.needWidth << " x " << fit.needHeight << " px, has "
                                << fit.hasWidth << " x " << fit.hasHeight;
        // The first text is taken whatever its width, because widestText is still null then. After
        // that only a wider one replaces it: with widths of 80, 120 and 120 the second text is
        // reported. Height plays no part in this choice, but it does in the check above.
        if (widestText.isNull() || fit.needWidth > widest.needWidth) {
            widest = fit;
            widestText = text;
        }
    }
    std::cout << "| " << c.control << " | \"" << utf8(widestText) << "\" | " << widest.needWidth
              << " x " << widest.needHeight << " | " << widest.hasWidth << " x " << widest.hasHeight
              << " |\n";
}

QString qs(const char* utf8Text) {
    // The literals hold umlauts as UTF-8. Read as Latin-1, each umlaut would become two characters
    // and the measured width would be wrong.
    return QString::fromUtf8(utf8Text);
}

// The connecting text of every system code, with the dot of the animation at its right end.
QStringList connectingTexts() {
    // This is the text with the default brand, which also stands for the systems that have no
    // connectBrand.
    const QString text = qs("Verbindung zum Vendaria Portal wird hergestellt.\r\n    .");
    QStringList texts{text};
    for (const settings::SystemCode& system : settings::systemCodes()) {
        if (!system.connectBrand.isEmpty()) {
            // Each system starts from a fresh copy of the default text. For the brand "Brakfeld
            // Aktiv" the line becomes "Verbindung zum Brakfeld Aktiv Portal wird hergestellt."
            texts.append(QString(text).replace(qs("Vendaria"), system.connectBrand));
        }
    }
    return texts;
}

const QStringList kTypeTexts = {qs("Fester Gutschein"), qs("Personalkarte"),
                                qs("variable Gutscheinkarte"), qs("Variabler Gutschein")};
const QString kWidestCard = qs("8888 8888 8888 8888 ");
const QString kWidestAmount = qs("9999999,99");
// The labels for balance and booked amount show the unit in their own text and need this longer
// sample. The amount boxes have a currencyLabel beside them and are measured without it.
const QString kWidestBalance = qs("9999999,99 Euro");
// The scan box holds at most 40 characters: the 41st completes the address and empties it.
const QString kScannedAddress = qs("https://gs.example.org/c/100000000000000");

// A control of the window named "Panel/control" (names repeat across panels), or nullptr.
QWidget* controlAt(QWidget& window, const char* path) {
    const QStringList parts = qs(path).split(QLatin1Char('/'));
    // The panel is looked up first and the control inside it, because a name such as "titleLabel"
    // exists on several panels and a search from the window could return the wrong one.
    auto* panel = window.findChild<QWidget*>(parts.first());
    return panel == nullptr ? nullptr : panel->findChild<QWidget*>(parts.last());
}

// The panel a control sits on and its name, as "Panel/control".
QString pathOf(const QWidget* control) {
    // The way back from controlAt(): the nearest ui::Panel above the control gives the first part,
    // and plain containers in between are passed over.
    for (const QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const ui::Panel*>(up) != nullptr) {
            return up->objectName() + QLatin1Char('/') + control->objectName();
        }
    }
    // A control outside any panel goes by its bare name.
    return control->objectName();
}

// The slash is not allowed in a GoogleTest name, so "SalePanel/sellButton" becomes
// "SalePanel_sellButton".
std::string testName(const char* path) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// The cases serve twice: as parameters of WindowTexts and as the list that
// EveryControlWithTextIsMeasured compares with the real window. GoogleTest calls this while it
// registers the tests, before any window exists, so it may hold names and texts but must not touch
// controls. A single empty text marks a key whose own caption is to be used.
std::vector<FitCase> windowCases() {
    std::vector<FitCase> cases = {
        // registration
        {"RegistrationPanel/introLabel",
         {qs("Dieses Gerät muss für das Vendaria Gutscheinsystem aktiviert werden.   Eine "
             "Nutzung ist erst nach erfolgreicher Aktivierung möglich. Bitte geben Sie die "
             "Gerätekennung und ihr Portal-Kennwort aus dem Anschreiben ein.")}},
        {"RegistrationPanel/deviceCodeLabel", {qs("Gerätekennung")}},
        {"RegistrationPanel/deviceCodeBox", {qs("11 4711 0815 4711 0815")}},
        {"RegistrationPanel/passwordLabel", {qs("Portal-Kennwort")}},
        {"RegistrationPanel/passwordBox", {qs("Portal-Kennwort-24-Zeichen")}},
        {"RegistrationPanel/registerButton", {qs("Weiter")}},
        // connecting and processing
        {"ConnectPanel/connectingLabel", connectingTexts()},
        {"ProcessingPanel/processingLabel", {qs("Daten werden verarbeitet\r\n    .")}},
        // card number
        {"CardNumberPanel/instructionLabel",
         {qs("Bitte geben Sie die Nummer des Gutscheins ein. Oder Scannen Sie den Barcode auf "
             "dem Gutschein. ")}},
        {"CardNumberPanel/cardNumberCaption", {qs("Gutschein-Code")}},
        {"CardNumberPanel/cardNumberBoxes_4", {kScannedAddress}},
        {"CardNumberPanel/keypadButton_0", {QString()}},
        {"CardNumberPanel/cancelButton", {qs("Abbrechen")}},
        {"CardNumberPanel/nextButton", {qs("Weiter")}},
        // sale
        {"SalePanel/titleLabel", {qs("Gutschein VERKAUF")}},
        {"SalePanel/testCardLabel_1", {qs("T E S T K A R T E")}},
        {"SalePanel/codeCaption", {qs("Code")}},
        {"SalePanel/cardCodeLabel", {kWidestCard}},
        {"SalePanel/typeCaption", {qs("Typ")}},
        {"SalePanel/cardTypeLabel", kTypeTexts},
        {"SalePanel/amountCaption", {qs("Betrag")}},
        {"SalePanel/saleAmountBox", {kWidestAmount}},
        {"SalePanel/currencyLabel", {qs("Euro")}},
        {"SalePanel/backButton", {qs("Zurück")}},
        {"SalePanel/keypadButton_2", {QString()}},
        {"SalePanel/sellButton", {qs("Verkaufen")}},
        // redemption
        {"RedeemPanel/titleLabel", {qs("Gutschein EINLÖSEN")}},
        {"RedeemPanel/testCardLabel_0", {qs("T E S T K A R T E")}},
        {"RedeemPanel/codeCaption", {qs("Code")}},
        {"RedeemPanel/cardCodeLabel", {kWidestCard}},
        {"RedeemPanel/typeCaption", {qs("Typ")}},
        {"RedeemPanel/cardTypeLabel", kTypeTexts},
        {"RedeemPanel/balanceCaption", {qs("Verfügbarer Betrag")}},
        {"RedeemPanel/balanceLabel", {kWidestBalance}},
        {"RedeemPanel/redeemAmountCaption", {qs("Einlöse-Betrag")}},
        {"RedeemPanel/redeemAmountBox", {kWidestAmount}},
        {"RedeemPanel/currencyLabel", {qs("Euro")}},
        {"RedeemPanel/backButton", {qs("Zurück")}},
        {"RedeemPanel/keypadButton_3", {QString()}},
        {"RedeemPanel/redeemButton", {qs("Einlösen")}},
        // employee code
        {"EmployeeCodePanel/titleLabel", {qs("Mitarbeiter Code")}},
        {"EmployeeCodePanel/instructionLabel",
         {qs("Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der Buchung ein.")}},
        {"EmployeeCodePanel/employeeCodeBoxes_4", {qs("12345")}},
        {"EmployeeCodePanel/backButton", {qs("Zurück")}},
        {"EmployeeCodePanel/keypadButton_1", {QString()}},
        {"EmployeeCodePanel/nextButton", {qs("Weiter")}},
        // commit
        {"CommitPanel/codeCaption", {qs("Code")}},
        {"CommitPanel/cardCodeLabel", {kWidestCard}},
        {"CommitPanel/actionCaption", {qs("Betrag"), qs("Verkaufen"), qs("Einlösen")}},
        {"CommitPanel/amountLabel", {kWidestBalance}},
        {"CommitPanel/backButton", {qs("Zurück")}},
        {"CommitPanel/commitButton", {qs("Verkaufen"), qs("Einlösen"), qs("Drucken")}},
    };
    // The code boxes hold a group of four characters; the employee code boxes mask theirs.
    for (const char* box :
         {"CardNumberPanel/cardNumberBoxes_0", "CardNumberPanel/cardNumberBoxes_1",
          "CardNumberPanel/cardNumberBoxes_2", "CardNumberPanel/cardNumberBoxes_3",
          "EmployeeCodePanel/employeeCodeBoxes_0", "EmployeeCodePanel/employeeCodeBoxes_1",
          "EmployeeCodePanel/employeeCodeBoxes_2", "EmployeeCodePanel/employeeCodeBoxes_3"}) {
        cases.push_back({box, {qs("8888")}});
    }
    for (const char* key :
         {"KeypadPanel/keypadKeys_0", "KeypadPanel/keypadKeys_1", "KeypadPanel/keypadKeys_2",
          "KeypadPanel/keypadKeys_3", "KeypadPanel/keypadKeys_4", "KeypadPanel/keypadKeys_5",
          "KeypadPanel/keypadKeys_6", "KeypadPanel/keypadKeys_7", "KeypadPanel/keypadKeys_8",
          "KeypadPanel/keypadKeys_9", "KeypadPanel/keypadKeys_10", "KeypadPanel/keypadKeys_11"}) {
        // The empty text is filled in by the test, which asks the key for its caption once the
        // window exists.
        cases.push_back({key, {QString()}});
    }
    return cases;
}

class WindowTexts : public WindowTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WindowTexts, FitTheirControlWhole) {
    createWindow();
    auto* control = controlAt(*window, GetParam().control);
    ASSERT_NE(control, nullptr);
    // A copy, because the parameter is constant and the marker may have to be replaced by the real
    // caption.
    FitCase c = GetParam();
    if (c.texts == QStringList{QString()}) {
        // Reading the property by name works for any control that has a "text", without knowing
        // its class. Setting the same caption again changes nothing, so the size hint covers the
        // key as it really looks.
        c.texts = {control->property("text").toString()};  // the key's own caption, the icon
    }
    expectWholeTexts(*control, c);
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowTexts, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) { return testName(info.param.control); });

bool isTextControl(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr;
}

// Guards the table above against gaps: a label, button or line edit added to a panel without a
// case of its own fails here with its path.
TEST_F(WindowTest, EveryControlWithTextIsMeasured) {
    createWindow();
    QStringList measured;
    for (const FitCase& c : windowCases()) {
        measured.append(qs(c.control));
    }
    QStringList missing;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The controls named "Picture1_" are left out as pictures; they have no text to measure.
        const bool picture = widget->objectName().startsWith(qs("Picture1_"));
        if (isTextControl(widget) && !picture && !measured.contains(pathOf(widget))) {
            missing.append(pathOf(widget));
        }
    }
    EXPECT_EQ(missing, QStringList());
}

TEST_F(WindowTest, TextIsSetInTheDesignFaceOrItsStandIn) {
    createWindow();
    // QFontInfo names the face that is really used, while QFont would just repeat the one asked
    // for and hide a missing font.
    const QString family = QFontInfo(panel(QStringLiteral("CommitPanel"))->font()).family();
    EXPECT_TRUE(family == qs("Segoe UI") || family == qs("Open Sans"))
        << family.toStdString() << " (scripts/install-deps.sh installs fonts-open-sans)";
    EXPECT_EQ(window->font().pointSize(), 9);
}

class DialogTexts : public WindowTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(DialogTexts, FitTheirControlWhole) {
    createWindow();
    // The printer has to be known before the dialog is built, so that its list can offer the name
    // that the printerBox case selects.
    printers.printers = {qs("Bondrucker an der Kasse 1")};
    settings::SettingsDialog dialog(dialogServices(), window.get());
    dialog.show();
    // The sizes are final only once the dialog is on the screen; before that the controls may not
    // have their real width yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* control = dialog.findChild<QWidget*>(qs(GetParam().control));
    ASSERT_NE(control, nullptr);
    expectWholeTexts(*control, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DialogTexts,
    ::testing::Values(
        FitCase{"noticeLabel", {qs("Einstellungen bitte nur in Rücksprache mit Vendaria ändern.")}},
        FitCase{"touchBox", {qs("Touch-Bildschirm (Ziffernblock)")}},
        FitCase{"closeBox", {qs("Programm beenden")}},
        FitCase{"configHelpBox", {qs("Kein Hinweis zu diesem Dialog")}},
        FitCase{"logBox", {qs("Protokolldatei schreiben")}},
        FitCase{"printerLabel", {qs("Bon drucken")}},
        FitCase{"printerBox", {qs("< Kein Ausdruck >"), qs("Bondrucker an der Kasse 1")}},
        FitCase{"signOffBox", {qs("Gerät abmelden")}}, FitCase{"cancelButton", {qs("Abbrechen")}},
        FitCase{"saveButton", {qs("Speichern")}}),
    [](const auto& info) { return std::string(info.param.control); });

TEST(AboutBoxText, FitsTheMessageBoxWhole) {
    ui::MessageBoxPrompt prompt;
    bool seen = false;
    // The call to information() further down blocks until the box is closed. The timer is
    // therefore set up first and fires inside the box's own event loop, where the box is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Qt itself gives the text label of a QMessageBox this object name.
        auto* label = box->findChild<QLabel*>(qs("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        seen = true;
        EXPECT_EQ(QFontInfo(label->font()).family(), QFontInfo(ui::designFont()).family());
        expectWholeTexts(*label, {"qt_msgbox_label", {label->text()}});
        // Closes the box and lets information() return; without it the test would hang.
        box->accept();
    });
    prompt.information(shell::aboutText({1, 5, 0}, true), qs("Info"));
    // Tells a box that was found and measured from a call that came back without showing one.
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace shelltest
