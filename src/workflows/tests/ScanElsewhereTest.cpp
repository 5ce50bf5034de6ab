// A scan that arrives while a panel other than the card number panel has the focus: its
// characters come at a scanner's pace and are dropped whole with the trailing Enter, while a
// person's typing on the same control works as before. Keys are sent to the window as the
// window system delivers them, each with its time.

#include <QWindow>

#include "workflows/tests/BookingFixture.h"

namespace bookingtest {
namespace {

const QString kScan = QString::fromUtf8(Demo::scanPrefix) + QString::fromUtf8(Demo::fixedActive);

// Scanner: a key every 2 ms. Person: about 90 ms between keys, two of them rolled over.
constexpr quint64 kScannerGap = 2;
const std::vector<quint64> kPersonGaps = {0, 90, 12, 95, 110, 85, 100};

enum class Place { CommitButton, RedeemAmount, EmployeeCode };

struct PlaceCase {
    const char* name;
    Place place;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ScanElsewhere : public BookingTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // Sends each character as a press and a release, the presses at the times given, then
    // Return right after the last character.
    void sendTimed(const QString& text, const std::vector<quint64>& times) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const quint64 at = times.at(static_cast<std::size_t>(i));
            send(QEvent::KeyPress, shelltest::keyOf(c), QString(c), at);
            send(QEvent::KeyRelease, shelltest::keyOf(c), QString(c), at + 1);
        }
        const quint64 last = times.empty() ? m_time : times.back();
        send(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), last + 3);
        send(QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"), last + 4);
        m_time = last + 1000;
    }
    void scan(const QString& text) {
        std::vector<quint64> times;
        for (qsizetype i = 0; i < text.size(); ++i) {
            times.push_back(m_time + static_cast<quint64>(i) * kScannerGap);
        }
        sendTimed(text, times);
    }
    void typeAsAPerson(const QString& text) {
        std::vector<quint64> times;
        quint64 at = m_time;
        for (qsizetype i = 0; i < text.size(); ++i) {
            at += kPersonGaps.at(static_cast<std::size_t>(i) % kPersonGaps.size());
            times.push_back(at);
        }
        sendTimed(text, times);
    }

    void reachThePlace() {
        switch (GetParam().place) {
            case Place::CommitButton:
                checkCard(Demo::fixedInactive);
                click(button(create(), "sellButton"));
                confirmWith("1234");
                ASSERT_EQ(focusName(), qs("commitButton"));
                break;
            case Place::RedeemAmount:
                checkCard(Demo::fixedActive);
                clickInto(amountBox(redeem(), "redeemAmountBox"));
                ASSERT_EQ(focusName(), qs("redeemAmountBox"));
                break;
            case Place::EmployeeCode:
                checkCard(Demo::fixedInactive);
                click(button(create(), "sellButton"));
                ASSERT_EQ(focusName(), qs("employeeCodeBoxes_0"));
                break;
        }
    }

    // Everything the booking shows or sends that a key could have changed.
    QStringList snapshot() const {
        QStringList texts = {shown(), focusName(), amountBox(redeem(), "redeemAmountBox")->text(),
                             redeem().amountText()};
        for (int i = 0; i < 4; ++i) {
            texts << box(user(), "employeeCodeBoxes", i)->text();
        }
        texts << QString::number(journal().size());
        return texts;
    }

private:
    void send(QEvent::Type type, int key, const QString& text, quint64 time) const {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

    quint64 m_time = 100000;
};

TEST_P(ScanElsewhere, IsDroppedWholeWithItsEnter) {
    reachThePlace();
    const QStringList before = snapshot();
    scan(kScan);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(cardRequests(Demo::fixedActive), GetParam().place == Place::RedeemAmount ? 1u : 0u);
}

TEST_P(ScanElsewhere, LeavesAPersonsTypingThere) {
    reachThePlace();
    scan(kScan);
    switch (GetParam().place) {
        case Place::CommitButton:
            typeAsAPerson(QString());
            EXPECT_EQ(commitRequests(), 1u);
            EXPECT_EQ(shown(), qs("CardNumberPanel"));
            break;
        case Place::RedeemAmount:
            typeAsAPerson(qs("500"));
            EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
            EXPECT_EQ(redeem().amountText(), qs("5,00"));
            break;
        case Place::EmployeeCode:
            typeAsAPerson(qs("1234"));
            EXPECT_EQ(requests("POST", "cards/1000000000000001/activate").size(), 1u);
            EXPECT_EQ(shown(), qs("CommitPanel"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ScanElsewhere,
                         ::testing::Values(PlaceCase{"CommitButton", Place::CommitButton},
                                           PlaceCase{"RedeemAmount", Place::RedeemAmount},
                                           PlaceCase{"EmployeeCode", Place::EmployeeCode}));

// On the card number panel the same keys are a scan, as always.
TEST_F(BookingTest, ScanOnTheCardNumberPanelStillChecksTheCard) {
    quint64 at = 100000;
    for (QChar c : kScan) {
        for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, shelltest::keyOf(c), Qt::NoModifier, QString(c));
            event.setTimestamp(at++);
            QCoreApplication::sendEvent(window->windowHandle(), &event);
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(cardRequests(Demo::fixedActive), 1u);
    EXPECT_EQ(shown(), qs("RedeemPanel"));
}

}  // namespace
}  // namespace bookingtest
