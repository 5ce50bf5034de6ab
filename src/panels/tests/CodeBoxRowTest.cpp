// The row of code boxes that the card number and employee code panels share, driven through
// each panel with real key events: a full box passes the focus on, blanks around a box's text
// go, a complete code is cleared when the first box takes the focus again, and the hidden
// fifth box takes no focus from the keyboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <functional>
#include <memory>

#include "panels/CardNumberPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/tests/PanelControls.h"
#include "ui/Panel.h"

namespace {

using paneltest::box;

QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void type(const QString& text) {
    for (QChar c : text) {
        // The focus is looked up again for each character, so the typing follows it from a full
        // box to the next. The cast to char limits this to plain ASCII text.
        QTest::keyClick(QApplication::focusWidget(), static_cast<char>(c.unicode()));
    }
}

struct RowCase {
    const char* panel;
    std::function<std::unique_ptr<ui::Panel>()> create;
    const char* row;
    // One full box, then the whole code, as typed.
    const char* group;
    // Has to fill the four boxes exactly, each with as many characters as group: 16 digits make
    // four boxes of "1000" length, "A7B9" makes four of one.
    const char* code;
    const char* extraAccessibleName;
};

// GoogleTest finds this by its name and uses it to print the parameter in place of the raw bytes
// of the struct.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.panel;
}

class CodeBoxRow : public ::testing::TestWithParam<RowCase> {
protected:
    void SetUp() override {
        panel = GetParam().create();
        panel->show();
        panel->activateWindow();
        // Without an active window there is no focus widget for the keys to go to. A failed ASSERT
        // here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        panel->placeFocus();
        ASSERT_EQ(focusName(), name(0));
    }

    QLineEdit* rowBox(int index) const { return box(*panel, GetParam().row, index); }
    QString name(int index) const {
        return QStringLiteral("%1_%2").arg(QLatin1String(GetParam().row)).arg(index);
    }
    QString joined() const {
        QString text;
        // Stops before box 4, the hidden fifth one, which is checked on its own.
        for (int i = 0; i < 4; ++i) {
            text += rowBox(i)->text();
        }
        return text;
    }

    std::unique_ptr<ui::Panel> panel;
};

TEST_P(CodeBoxRow, AFullBoxPassesTheFocusOnAndTheLastOneToWeiter) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(focusName(), name(i));
        type(qs(GetParam().group));
        EXPECT_EQ(rowBox(i)->text(), qs(GetParam().group)) << "box " << i;
    }
    EXPECT_EQ(focusName(), qs("nextButton"));
}

TEST_P(CodeBoxRow, BlanksAroundABoxTextGoAndDoNotCount) {
    // If the blank counted, a four-character box would be full after "100" and the last digit
    // would land in the next box.
    type(qs(" "));
    EXPECT_EQ(rowBox(0)->text(), QString());
    EXPECT_EQ(focusName(), name(0));
    type(qs(GetParam().group));
    EXPECT_EQ(rowBox(0)->text(), qs(GetParam().group));
    EXPECT_EQ(focusName(), name(1));
}

TEST_P(CodeBoxRow, ACompleteCodeIsClearedWhenTheFirstBoxTakesTheFocusAgain) {
    type(qs(GetParam().code));
    ASSERT_EQ(joined(), qs(GetParam().code));
    rowBox(4)->setText(qs("kept"));
    // The complete code has moved the focus to "Weiter", so this is a real change of focus and the
    // first box gets its focus-in event.
    rowBox(0)->setFocus();
    EXPECT_EQ(joined(), QString());
    EXPECT_EQ(rowBox(4)->text(), qs("kept")) << "the fifth box is not part of the code";
}

TEST_P(CodeBoxRow, AnIncompleteCodeStaysWhenTheFirstBoxTakesTheFocusAgain) {
    const QString code = qs(GetParam().code);
    // One character short leaves the focus in box 3 ("A7B" fills boxes 0 to 2), so going back to
    // box 0 is again a real change of focus.
    const QString incomplete = code.left(code.size() - 1);
    type(incomplete);
    rowBox(0)->setFocus();
    EXPECT_EQ(joined(), incomplete);
}

TEST_P(CodeBoxRow, TheFifthBoxIsHiddenWhiteAndTakesNoFocusFromTheKeyboard) {
    QLineEdit* extra = rowBox(4);
    EXPECT_TRUE(extra->isHidden());
    // ClickFocus leaves the box out of the Tab order.
    EXPECT_EQ(extra->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(extra->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(extra->accessibleName(), qs(GetParam().extraAccessibleName));
    for (int i = 0; i < 4; ++i) {
        // The mask leaves out the vertical part of the alignment, which is not under test.
        EXPECT_EQ(rowBox(i)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << "box " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothPanels, CodeBoxRow,
    ::testing::Values(
        RowCase{"CardNumberPanel", [] { return std::make_unique<panels::CardNumberPanel>(); },
                "cardNumberBoxes", "1000", "1000000000000001", "Gutschein-Code, Scanner-Adresse"},
        RowCase{"EmployeeCodePanel", [] { return std::make_unique<panels::EmployeeCodePanel>(); },
                "employeeCodeBoxes", "7", "A7B9", "Mitarbeiter-Code, weitere Zeichen"}),
    [](const auto& info) { return std::string(info.param.panel); });

}  // namespace
