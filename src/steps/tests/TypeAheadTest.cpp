// Keys pressed as soon as a panel shows, while the handler that showed it has not yet returned:
// they belong to that panel and act on it once it is complete, never on the panel before.

#include <functional>

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// Runs an action the first time the watched widget is shown.
class OnFirstShow : public QObject {
public:
    OnFirstShow(QWidget& widget, std::function<void()> action) : m_action(std::move(action)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_action) {
            std::exchange(m_action, nullptr)();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

class TypeAhead : public BookingTest {
protected:
    // Queues a click into clickFirst (when given), then the keys of text and the suffix, the
    // moment the panel shows: the window system hands them over only when the terminal next
    // looks for input.
    void typeAsSoonAsShown(QWidget& panel, const QString& text, Qt::Key suffix,
                           QWidget* clickFirst = nullptr) {
        m_watchers.push_back(std::make_unique<OnFirstShow>(panel, [=, this] {
            if (clickFirst != nullptr) {
                queueClick(*clickFirst);
            }
            m_keys.queue(text, suffix);
        }));
    }

    // Lets the queued keys and whatever they start run to the end.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    void sellUpToTheCommitPanel() {
        checkCard(Demo::fixedInactive);
        click(button(create(), "sellButton"));
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
    }

private:
    static void queueClick(QWidget& widget) {
        const QPointF inside(4, 4);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                &widget,
                new QMouseEvent(type, inside, widget.mapToGlobal(inside), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    }

    KeyQueue m_keys;
    std::vector<std::unique_ptr<OnFirstShow>> m_watchers;
};

TEST_F(TypeAhead, EnterAsTheSalePanelShowsGoesOnToTheEmployeeCodeForThatCard) {
    typeAsSoonAsShown(create(), QString(), Qt::Key_Return);
    checkCard(Demo::fixedInactive);
    settle();
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(focusName(), qs("employeeCodeBoxes_0"));
    EXPECT_EQ(state().card.text(), qs(Demo::fixedInactive));
    EXPECT_EQ(state().action, booking::Action::Sale);
    EXPECT_TRUE(state().amountChosen);
    EXPECT_TRUE(state().amount.isZero());  // a fixed voucher sells at its face value
}

TEST_F(TypeAhead, EnterAsTheRedeemPanelShowsRedeemsTheOfferedBalance) {
    typeAsSoonAsShown(redeem(), QString(), Qt::Key_Return);
    checkCard(Demo::fixedActive);
    settle();
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(state().card.text(), qs(Demo::fixedActive));
    EXPECT_EQ(state().action, booking::Action::Redemption);
    EXPECT_EQ(redeem().amountText() + qs(" Euro"), label(redeem(), "balanceLabel")->text());
}

TEST_F(TypeAhead, ClickIntoTheAmountAsTheRedeemPanelShowsTakesTheTypedAmount) {
    typeAsSoonAsShown(redeem(), qs("500"), Qt::Key_Return, amountBox(redeem(), "redeemAmountBox"));
    checkCard(Demo::fixedActive);
    settle();
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(redeem().amountText(), qs("5,00"));
}

TEST_F(TypeAhead, EnterAsTheCommitPanelShowsCommitsOnce) {
    typeAsSoonAsShown(commit(), QString(), Qt::Key_Return);
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    settle();
    EXPECT_EQ(commitRequests(), 1u);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Erfolgreich"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
}

TEST_F(TypeAhead, ScanAsTheCardPanelReturnsAfterTheBookingChecksTheNextCard) {
    sellUpToTheCommitPanel();
    typeAsSoonAsShown(scan(), qs(Demo::fixedActive), Qt::Key_Return);
    click(button(commit(), "commitButton"));
    settle();
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Erfolgreich"));
    EXPECT_EQ(cardRequests(Demo::fixedActive), 1u);
    EXPECT_EQ(shown(), qs("RedeemPanel"));
}

}  // namespace
}  // namespace bookingtest
