// A scan that arrives while a panel other than the card number panel has the focus: its
// characters come at a scanner's pace and are dropped whole with the trailing Enter, also when
// the scanner stalls before its last characters, while a person's typing on the same control
// works as before, a held key's repeats included. Keys are sent to the window as the window
// system delivers them, each with its time.

#include <QWindow>
#include <optional>
#include <string>

#include "panels/ScanBurst.h"
#include "steps/tests/BookingFixture.h"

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

// Keys into the window with their times, as the window system sends them.
class TimedKeys : public BookingTest {
protected:
    // Sends each character as a press and a release, the presses at the times given, then the
    // suffix (Return, Tab or none) right after the last character.
    void sendTimed(const QString& text, const std::vector<quint64>& times,
                   Qt::Key suffix = Qt::Key_Return) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const quint64 at = times.at(static_cast<std::size_t>(i));
            send(QEvent::KeyPress, shelltest::keyOf(c), QString(c), at);
            send(QEvent::KeyRelease, shelltest::keyOf(c), QString(c), at + 1);
        }
        const quint64 last = times.empty() ? m_time : times.back();
        if (suffix != Qt::Key_unknown) {
            const QString text = suffix == Qt::Key_Tab ? qs("\t") : qs("\r");
            send(QEvent::KeyPress, suffix, text, last + 3);
            send(QEvent::KeyRelease, suffix, text, last + 4);
        }
        m_time = last + 1000;
    }
    // The scanner types text; it stalls stallMs before the last tail characters.
    void scan(const QString& text, Qt::Key suffix = Qt::Key_Return, qsizetype tail = 0,
              quint64 stallMs = 0) {
        std::vector<quint64> times;
        quint64 at = m_time;
        for (qsizetype i = 0; i < text.size(); ++i) {
            at += i == text.size() - tail ? stallMs : kScannerGap;
            times.push_back(at);
        }
        sendTimed(text, times, suffix);
    }
    void typeAsAPerson(const QString& text, Qt::Key suffix = Qt::Key_Return) {
        std::vector<quint64> times;
        quint64 at = m_time;
        for (qsizetype i = 0; i < text.size(); ++i) {
            at += kPersonGaps.at(static_cast<std::size_t>(i) % kPersonGaps.size());
            times.push_back(at);
        }
        sendTimed(text, times, suffix);
    }
    // Lets the keys that the guard holds back while their pace is unknown go on.
    static void letHeldKeysGo() {
        QTest::qWait(static_cast<int>(panels::ScanBurst::kBurstPauseMs) + 100);
    }

    void send(QEvent::Type type, int key, const QString& text, quint64 time,
              bool autoRepeat = false) const {
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

    quint64 m_time = 100000;
};

class ScanElsewhere : public TimedKeys, public ::testing::WithParamInterface<PlaceCase> {
protected:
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

enum class AmountPanel { Sale, Redeem };

struct TailCase {
    const char* name;
    AmountPanel panel;
    qsizetype tail;  // characters after the stall
    Qt::Key suffix;
};

void PrintTo(const TailCase& c, std::ostream* out) {
    *out << c.name;
}

// The review's sequence: 5,00 typed into an amount box, then a scan that stalls for 0.3 s
// before its last characters. Neither they nor the scanner's Enter or Tab reach the box, and
// 5,00 is the amount booked.
class StalledScan : public TimedKeys, public ::testing::WithParamInterface<TailCase> {
protected:
    bool sale() const { return GetParam().panel == AmountPanel::Sale; }
    panels::AmountBox* amount() const {
        return sale() ? amountBox(create(), "saleAmountBox")
                      : amountBox(redeem(), "redeemAmountBox");
    }
    std::string bookingResource() const {
        return sale() ? "cards/1000000000000003/activate" : "cards/1000000000000002/redeem";
    }
};

TEST_P(StalledScan, LeavesTheTypedAmountAndThePanel) {
    checkCard(sale() ? Demo::variableInactive : Demo::fixedActive);
    clickInto(amount());
    typeAsAPerson(qs("500"), Qt::Key_unknown);
    letHeldKeysGo();
    ASSERT_EQ(amount()->text(), qs("5,00"));
    const QString panel = shown();

    scan(kScan, GetParam().suffix, GetParam().tail, 300);
    letHeldKeysGo();
    EXPECT_EQ(amount()->text(), qs("5,00"));
    EXPECT_EQ(shown(), panel);
    EXPECT_EQ(focusName(), amount()->objectName());
    EXPECT_EQ(requests("POST", bookingResource()).size(), 0u);

    typeAsAPerson(QString());  // Enter
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    confirmWith("1234");
    const auto bookings = requests("POST", bookingResource());
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].param(sale() ? "varioamount" : "amount"),
              std::optional<std::string>("5"));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, StalledScan,
    ::testing::Values(TailCase{"SaleLastCharacterAndEnter", AmountPanel::Sale, 1, Qt::Key_Return},
                      TailCase{"SaleLastThreeAndTab", AmountPanel::Sale, 3, Qt::Key_Tab},
                      TailCase{"RedeemLastCharacterAndEnter", AmountPanel::Redeem, 1,
                               Qt::Key_Return},
                      TailCase{"RedeemLastTwoAndEnter", AmountPanel::Redeem, 2, Qt::Key_Return},
                      TailCase{"RedeemLastThreeAndTab", AmountPanel::Redeem, 3, Qt::Key_Tab}));

// A digit held down on a keyboard that repeats it every 30 ms after its delay: the window
// system reports each repeat as a release and a press at the same time, both marked as
// repeats. Every repeat is typed.
TEST_F(TimedKeys, HeldDigitRepeatsEveryCharacter) {
    checkCard(Demo::fixedActive);
    panels::AmountBox* box = amountBox(redeem(), "redeemAmountBox");
    clickInto(box);
    typeAsAPerson(qs("1"), Qt::Key_unknown);
    const quint64 down = m_time;
    send(QEvent::KeyPress, Qt::Key_0, qs("0"), down);
    letHeldKeysGo();  // the keyboard's delay before it repeats
    constexpr int kRepeats = 8;
    quint64 at = down + 500;
    for (int i = 0; i < kRepeats; ++i, at += 30) {
        send(QEvent::KeyRelease, Qt::Key_0, qs("0"), at, true);
        send(QEvent::KeyPress, Qt::Key_0, qs("0"), at, true);
    }
    send(QEvent::KeyRelease, Qt::Key_0, qs("0"), at);
    letHeldKeysGo();
    EXPECT_EQ(box->text(), qs("10000000,00")) << "1 and nine 0";
    EXPECT_EQ(shown(), qs("RedeemPanel"));
}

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
