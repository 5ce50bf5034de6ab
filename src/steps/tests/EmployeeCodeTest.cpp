// The employee code panel: one masked character a box, the incomplete code, and keys that
// arrive once the code is complete.

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// Each test body starts on the code panel with nothing typed, so it can type without clicking a
// box first.
class EmployeeCode : public BookingTest {
protected:
    // A fixed voucher on its way to the code panel.
    void SetUp() override {
        BookingTest::SetUp();
        checkCard(Demo::fixedInactive);
        click(button(create(), "sellButton"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test types into the
        // wrong panel.
        ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    }

    QStringList codeBoxes() const {
        QStringList texts;
        // Reads indexes 0 to 3 only; the box at index 4 is checked on its own, as hidden, in the
        // test of keys on "Weiter".
        for (int i = 0; i < 4; ++i) {
            texts.append(box(user(), "employeeCodeBoxes", i)->text());
        }
        return texts;
    }
};

TEST_F(EmployeeCode, BoxesAreMaskedAndMoveOnAfterEachCharacter) {
    type("12");
    EXPECT_EQ(codeBoxes(), (QStringList{qs("1"), qs("2"), QString(), QString()}));
    EXPECT_EQ(focusName(), qs("employeeCodeBoxes_2"));
    // The echo mode changes only what is drawn: text() still gives "1", while displayText() gives
    // the mask.
    EXPECT_EQ(box(user(), "employeeCodeBoxes", 0)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box(user(), "employeeCodeBoxes", 0)->displayText(), qs("#"));
}

TEST_F(EmployeeCode, IncompleteCodeIsClearedAfterTheMessage) {
    type("123");
    click(button(user(), "nextButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Error);
    EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    EXPECT_EQ(prompt.boxes[0].text, qs("Ihr Mitarbeiterkennwort ist unvollständig"));
    // A null QString equals an empty one, so this holds for four boxes without text.
    EXPECT_EQ(codeBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("employeeCodeBoxes_0"));
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(requests("POST", "cards/1000000000000001/activate").size(), 0u);
}

TEST_F(EmployeeCode, FourCharactersSpreadUnevenlyAreAccepted) {
    type("1");
    clickInto(box(user(), "employeeCodeBoxes", 0));
    // Puts the caret behind the "1" with nothing selected, so the "2" is appended and does not
    // replace it.
    box(user(), "employeeCodeBoxes", 0)->end(false);
    type("2");  // "12" in the first box: the focus stays
    clickInto(box(user(), "employeeCodeBoxes", 2));
    type("34");
    // 2 + 0 + 1 + 1 characters make four: the total counts, although the second box is empty.
    EXPECT_EQ(codeBoxes(), (QStringList{qs("12"), QString(), qs("3"), qs("4")}));
    click(button(user(), "nextButton"));
    EXPECT_EQ(shown(), qs("CommitPanel"));
}

TEST_F(EmployeeCode, KeysOnWeiterDoNotChangeTheBookedCode) {
    type("1234");
    ASSERT_EQ(focusName(), qs("nextButton"));
    // The blank matters most here, as Qt by default clicks a focused button on Space.
    type("5 x");
    EXPECT_EQ(codeBoxes(), (QStringList{qs("1"), qs("2"), qs("3"), qs("4")}));
    EXPECT_TRUE(box(user(), "employeeCodeBoxes", 4)->isHidden());
    EXPECT_EQ(shown(), qs("EmployeeCodePanel")) << "a typed blank does not book";
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), qs("CommitPanel")) << "the code 1234 is booked";
}

TEST_F(EmployeeCode, BackReturnsToTheSalePanelKeepingTheCode) {
    type("12");
    click(button(user(), "backButton"));
    EXPECT_EQ(shown(), qs("SalePanel"));
    click(button(create(), "sellButton"));
    // Unlike "Weiter", going back does not clear an incomplete code.
    EXPECT_EQ(codeBoxes(), (QStringList{qs("1"), qs("2"), QString(), QString()}))
        << "an incomplete code stays";
}

}  // namespace
}  // namespace bookingtest
