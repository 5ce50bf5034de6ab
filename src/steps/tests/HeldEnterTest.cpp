// Enter held down on the booking panels, sent to the window as X11 reports a held key: the
// first press, then repeats (a release and a press, both flagged as auto-repeat), then the
// release. The first press acts once; the repeats never press a button, and a booking that has
// ended leaves nothing behind that they could book again.

#include <QWindow>

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

class HeldEnter : public BookingTest {
protected:
    void TearDown() override {
        m_boxStandIn.reset();
        BookingTest::TearDown();
    }

    // Enter as the keyboard sends it to the window: to the control that has the window's
    // focus, also while another window is the active one.
    void sendEnter(bool press, bool autoRepeat) const {
        QTest::simulateEvent(window->windowHandle(), press, Qt::Key_Return, Qt::NoModifier,
                             QStringLiteral("\r"), autoRepeat);
    }
    void pressEnter() const { sendEnter(true, false); }
    void repeatEnter(int times) const {
        for (int i = 0; i < times; ++i) {
            sendEnter(false, true);
            sendEnter(true, true);
        }
    }
    void releaseEnter() const { sendEnter(false, false); }

    // The message box takes the activation from the window while it is open, and the window
    // gets it back only later, as under X11 after a box closes: controls that take the focus
    // meanwhile get no focus event.
    void boxTakesTheActivation() {
        prompt.onBox = [this] {
            if (!m_boxStandIn) {
                m_boxStandIn = std::make_unique<QWidget>();
                m_boxStandIn->setWindowTitle(qs("Box"));
            }
            m_boxStandIn->show();
            m_boxStandIn->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_boxStandIn.get()));
        };
    }

    void sellUpToTheCommitPanel() {
        checkCard(Demo::fixedInactive);
        click(button(create(), "sellButton"));
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
    }

    // What is left of the booking: every non-empty box and field.
    QStringList leftBehind() const {
        QStringList left;
        for (int i = 0; i < 4; ++i) {
            if (!box(scan(), "cardNumberBoxes", i)->text().isEmpty()) {
                left << qs("card number box %1").arg(i);
            }
            if (!box(user(), "employeeCodeBoxes", i)->text().isEmpty()) {
                left << qs("employee code box %1").arg(i);
            }
        }
        const booking::BookingState& s = state();
        for (const QString& field : {s.card.text(), s.transactionId}) {
            if (!field.isEmpty()) {
                left << qs("state field \"%1\"").arg(field);
            }
        }
        if (s.variableCard || s.amountChosen || !s.amount.isZero()) {
            left << qs("state of a chosen amount");
        }
        return left;
    }

private:
    std::unique_ptr<QWidget> m_boxStandIn;
};

// Held for about 1.5 s on the commit button: the commit and its success box come with the
// first press; the repeats arrive while the box is open and after it, at the card number panel
// whose first box has taken the focus without a focus event.
TEST_F(HeldEnter, OnTheCommitButtonCommitsOnceAndBooksNothingElse) {
    sellUpToTheCommitPanel();
    boxTakesTheActivation();
    prompt.onBox = [this, takeActivation = prompt.onBox] {
        takeActivation();
        repeatEnter(10);  // to the box
    };
    pressEnter();
    ASSERT_EQ(prompt.boxes.size(), 1);
    ASSERT_EQ(shown(), qs("CardNumberPanel"));
    repeatEnter(30);
    releaseEnter();
    QCoreApplication::processEvents();

    EXPECT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Erfolgreich"));
    EXPECT_EQ(commitRequests(), 1u);
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u) << "the card was checked a second time";
    EXPECT_EQ(requests("POST", "cards/1000000000000001/activate").size(), 1u);
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(leftBehind(), QStringList());
}

struct HeldButtonCase {
    const char* name;
    const char* panelAfterOnePress;
    std::size_t cardChecks;
    std::size_t activations;
};

void PrintTo(const HeldButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldOnAButton : public HeldEnter, public ::testing::WithParamInterface<HeldButtonCase> {
protected:
    // Brings the booking to the button the case holds Enter on.
    void reachTheButton() {
        type(Demo::fixedInactive);
        const std::string name = GetParam().name;
        if (name == "Weiter after the card number") {
            return;
        }
        click(button(scan(), "nextButton"));
        if (name == "Verkaufen") {
            return;
        }
        click(button(create(), "sellButton"));
        type("1234");  // the focus moves on to "Weiter"
    }
};

TEST_P(HeldOnAButton, PressesItOnce) {
    const HeldButtonCase& c = GetParam();
    reachTheButton();
    ASSERT_TRUE(focusName().endsWith(qs("Button")));
    pressEnter();
    repeatEnter(30);
    releaseEnter();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), qs(c.panelAfterOnePress));
    EXPECT_EQ(cardRequests(Demo::fixedInactive), c.cardChecks);
    EXPECT_EQ(requests("POST", "cards/1000000000000001/activate").size(), c.activations);
    EXPECT_EQ(commitRequests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeldOnAButton,
    ::testing::Values(HeldButtonCase{"Weiter after the card number", "SalePanel", 1, 0},
                      HeldButtonCase{"Verkaufen", "EmployeeCodePanel", 1, 0},
                      HeldButtonCase{"Weiter after the employee code", "CommitPanel", 1, 1}));

// Enter went down on the refusal box and is still held when the redeem panel is back with the
// focus in its amount box: the repeats do not press "Einlösen", and the refused code is gone.
TEST_F(HeldEnter, RepeatsAfterARefusedRedemptionStayOnTheRedeemPanel) {
    checkCard(Demo::fixedActive);
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("9999");
    click(button(redeem(), "redeemButton"));
    boxTakesTheActivation();
    confirmWith("1234");
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    ASSERT_EQ(window->focusWidget(), amountBox(redeem(), "redeemAmountBox"));
    repeatEnter(10);
    releaseEnter();
    EXPECT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(requests("POST", "cards/1000000000000002/redeem").size(), 1u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box(user(), "employeeCodeBoxes", i)->text(), QString())
            << "employee code box " << i;
    }
}

// Every way a booking ends on the card number panel leaves nothing of it behind.
enum class Ending { Committed, CommitFailed, BackOnTheSalePanel, BackAfterARefusal, InvalidCard };

struct EndCase {
    const char* name;
    Ending ending;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class BookingEnd : public HeldEnter, public ::testing::WithParamInterface<EndCase> {
protected:
    void endTheBooking() {
        switch (GetParam().ending) {
            case Ending::Committed:
                sellUpToTheCommitPanel();
                click(button(commit(), "commitButton"));
                break;
            case Ending::CommitFailed: {
                sellUpToTheCommitPanel();
                sim::Fault fault;
                fault.kind = sim::FaultKind::CustomBody;
                fault.body = R"({"status":"failed","message":"Buchung abgelehnt"})";
                injectFault("transactions/*", fault);
                click(button(commit(), "commitButton"));
                break;
            }
            case Ending::BackOnTheSalePanel:
                checkCard(Demo::fixedInactive);
                click(button(create(), "backButton"));
                break;
            case Ending::BackAfterARefusal:
                checkCard(Demo::fixedActive);
                click(button(redeem(), "redeemButton"));
                confirmWith("9999");  // no such employee
                click(button(redeem(), "backButton"));
                break;
            case Ending::InvalidCard:
                sellUpToTheCommitPanel();
                click(button(commit(), "commitButton"));
                checkCard(Demo::invalid);
                break;
        }
    }
};

TEST_P(BookingEnd, LeavesNothingBehind) {
    endTheBooking();
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(leftBehind(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BookingEnd,
    ::testing::Values(EndCase{"Committed", Ending::Committed},
                      EndCase{"CommitFailed", Ending::CommitFailed},
                      EndCase{"ZurueckOnTheSalePanel", Ending::BackOnTheSalePanel},
                      EndCase{"ZurueckOnTheRedeemPanelAfterARefusal", Ending::BackAfterARefusal},
                      EndCase{"InvalidCardAfterABooking", Ending::InvalidCard}));

}  // namespace
}  // namespace bookingtest
