// The card number boxes: moving on by themselves, the captured scanner address, and one scan
// giving exactly one card check however the keys arrive.

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

const QString kScan = QString::fromUtf8(Demo::scanPrefix) + QString::fromUtf8(Demo::fixedInactive);

// Keys as the window system delivers a scanner's burst: a release followed at once by a press
// of the same key, and that press, are reported as auto-repeat.
void typeAsBurst(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int key = Qt::Key_0 + (text[i].unicode() - '0');
        const bool sameBefore = i > 0 && text[i - 1] == text[i];
        const bool sameAfter = i + 1 < text.size() && text[i + 1] == text[i];
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text.mid(i, 1), sameBefore);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text.mid(i, 1), sameAfter);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
}

TEST_F(BookingTest, ABurstOfTheSameKeyReportedAsAutoRepeatStillMovesOn) {
    typeAsBurst(qs("1000000000000001"));
    EXPECT_EQ(cardBoxes(), (QStringList{qs("1000"), qs("0000"), qs("0000"), qs("0001")}));
    EXPECT_EQ(focusName(), qs("nextButton"));
}

TEST_F(BookingTest, BlankInsideABoxStaysAndCounts) {
    type("123");
    box(scan(), "cardNumberBoxes", 0)->setCursorPosition(1);
    type(" ");
    EXPECT_EQ(box(scan(), "cardNumberBoxes", 0)->text(), qs("1 23"));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_1"));
}

TEST_F(BookingTest, HttpTypedIntoTheCaptureKeepsTheAddress) {
    type("https://x/1");
    EXPECT_EQ(box(scan(), "cardNumberBoxes", 4)->text(), qs("https://x/1"));
}

TEST_F(BookingTest, FiveCharactersInABoxDoNotMoveOnAndAreRefused) {
    type("1234");
    clickInto(box(scan(), "cardNumberBoxes", 0));
    box(scan(), "cardNumberBoxes", 0)->end(false);
    type("5");
    EXPECT_EQ(box(scan(), "cardNumberBoxes", 0)->text(), qs("12345"));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
    click(button(scan(), "nextButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    EXPECT_EQ(prompt.boxes[0].text, qs("Die Gutscheinnummer wurde nicht vollständig eingegeben."));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
    EXPECT_EQ(focusName(), qs("cardNumberBoxes_0"));
    EXPECT_EQ(journalFor("cards/12345").size(), 0u);
}

TEST_F(BookingTest, FifteenCharactersNeverReachTheService) {
    type("100000000000000");
    press(Qt::Key_Return);  // Enter in the last box checks
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Eingabe unvollständig"));
    for (const auto& entry : journal()) {
        EXPECT_EQ(entry.resource.rfind("cards/", 0), std::string::npos) << entry.resource;
    }
}

TEST_F(BookingTest, EnterInTheLastBoxChecksTheCard) {
    type("100000000000");
    type("0001");
    ASSERT_EQ(focusName(), qs("nextButton"));
    clickInto(box(scan(), "cardNumberBoxes", 3));
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), qs("SalePanel"));
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u);
}

TEST_F(BookingTest, ReturningToACompleteNumberClearsIt) {
    type("1000000000000001");
    clickInto(box(scan(), "cardNumberBoxes", 0));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString()));
}

TEST_F(BookingTest, ReturningToAnIncompleteNumberKeepsIt) {
    type("100000000000000");
    clickInto(box(scan(), "cardNumberBoxes", 0));
    EXPECT_EQ(joinedBoxes(), qs("100000000000000"));
}

// A scanner that types the address one key at a time, as fast as the terminal takes them.
TEST_F(BookingTest, ScannedAddressTypedKeyByKeyGivesOneCheck) {
    type(kScan);
    press(Qt::Key_Return);  // the scanner's suffix
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u);
    EXPECT_EQ(journalFor("cards/" + std::string(Demo::fixedInactive)).size(), 1u);
    EXPECT_EQ(shown(), qs("SalePanel")) << "the suffix must not press \"Verkaufen\"";
    EXPECT_EQ(focusName(), qs("sellButton"));
    EXPECT_TRUE(box(scan(), "cardNumberBoxes", 4)->isHidden());
    EXPECT_EQ(box(scan(), "cardNumberBoxes", 4)->text(), QString());
    EXPECT_EQ(joinedBoxes(), qs(Demo::fixedInactive));

    // A key pressed on purpose afterwards acts again.
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
}

struct SuffixCase {
    const char* name;
    Qt::Key suffix;
};

void PrintTo(const SuffixCase& c, std::ostream* out) {
    *out << c.name;
}

class QueuedScan : public BookingTest, public ::testing::WithParamInterface<SuffixCase> {};

// The whole scan is queued before the terminal handles its first key: the check runs while the
// rest of the keys wait, and nothing of them reaches the panel the check opens.
TEST_P(QueuedScan, GivesOneCheckAndLeavesTheSalePanelAlone) {
    KeyQueue scanner;
    scanner.queue(kScan, GetParam().suffix);
    QTest::qWait(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown() == qs("SalePanel"); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u);
    EXPECT_EQ(shown(), qs("SalePanel"));
    EXPECT_EQ(focusName(), qs("sellButton"));
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Suffixes, QueuedScan,
                         ::testing::Values(SuffixCase{"Enter", Qt::Key_Return},
                                           SuffixCase{"Tab", Qt::Key_Tab},
                                           SuffixCase{"None", Qt::Key_unknown}));

TEST_F(BookingTest, KeysArrivingDuringTheCheckAreDroppedButTheNextCardIsNot) {
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = std::chrono::milliseconds(300);
    injectFault("cards/*", slow);
    KeyQueue keys;
    keys.queue(qs(Demo::invalid), Qt::Key_Return);  // Enter on "Weiter": the check runs
    keys.queue(qs("99"), Qt::Key_Return);           // typed while the check runs
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompt.boxes.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.boxes.last().title, qs("Kartennummer ungültig"));
    EXPECT_EQ(cardBoxes(), QStringList(4, QString())) << "nothing of the queued keys";
    EXPECT_EQ(journalFor("cards/" + std::string(Demo::invalid)).size(), 1u);

    type("1000000000000002");  // the next card, typed after the check
    EXPECT_EQ(joinedBoxes(), qs(Demo::fixedActive));
    click(button(scan(), "nextButton"));
    EXPECT_EQ(shown(), qs("RedeemPanel"));
}

// Pressed while a check runs (and dropped), released while its message box is open: the
// release goes to the box. What the terminal remembers of the dropped press ends with the
// check, so the same key or button works again on the card number panel afterwards.
enum class Held { Key, MouseButton };

struct HeldCase {
    const char* name;
    Held held;
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class ReleasedOnTheBox : public BookingTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    void TearDown() override {
        m_box.reset();
        BookingTest::TearDown();
    }

    // The press, at the first moment the check lets input through.
    void pressDuringTheCheck() {
        QTimer::singleShot(0, [this] {
            if (GetParam().held == Held::Key) {
                QTest::keyPress(window.get(), Qt::Key_2);
            } else {
                QTest::mousePress(window.get(), Qt::LeftButton);
            }
        });
    }
    // The release, to the message box that the check opens.
    void releaseOnTheBox() {
        prompt.onBox = [this] {
            m_box = std::make_unique<QWidget>();
            m_box->show();
            if (GetParam().held == Held::Key) {
                QTest::keyRelease(m_box.get(), Qt::Key_2);
            } else {
                QTest::mouseRelease(m_box.get(), Qt::LeftButton);
            }
        };
    }

    // The box is gone and the window active again.
    void closeTheBox() {
        m_box.reset();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

private:
    std::unique_ptr<QWidget> m_box;
};

TEST_P(ReleasedOnTheBox, LeavesTheSameKeyWorkingAfterTheCheck) {
    type(Demo::invalid);
    pressDuringTheCheck();
    releaseOnTheBox();
    click(button(scan(), "nextButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    ASSERT_EQ(prompt.boxes[0].title, qs("Kartennummer ungültig"));
    prompt.onBox = nullptr;
    closeTheBox();

    type(Demo::fixedActive);  // its last key, 2, completes the fourth box
    EXPECT_EQ(joinedBoxes(), qs(Demo::fixedActive));
    EXPECT_EQ(focusName(), qs("nextButton"));
    click(button(scan(), "nextButton"));
    EXPECT_EQ(cardRequests(Demo::fixedActive), 1u);
    EXPECT_EQ(shown(), qs("RedeemPanel"));
}

INSTANTIATE_TEST_SUITE_P(Input, ReleasedOnTheBox,
                         ::testing::Values(HeldCase{"Key", Held::Key},
                                           HeldCase{"MouseButton", Held::MouseButton}));

TEST_F(BookingTest, SecondClickOnWeiterDuringTheCheckStartsNoSecondCheck) {
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = std::chrono::milliseconds(200);
    injectFault("cards/*", slow);
    type(Demo::fixedInactive);
    // The second click is already queued when the first one is handled.
    QTimer::singleShot(0, [this] { click(button(scan(), "nextButton")); });
    click(button(scan(), "nextButton"));
    QCoreApplication::processEvents();
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u);
    EXPECT_EQ(shown(), qs("SalePanel"));
}

TEST_F(BookingTest, PastedAddressGivesTheSameCheckWithoutMovingTheFocus) {
    QGuiApplication::clipboard()->setText(kScan);
    QTest::keyClick(box(scan(), "cardNumberBoxes", 0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cardRequests(Demo::fixedInactive), 1u);
    EXPECT_EQ(shown(), qs("SalePanel"));
    EXPECT_EQ(joinedBoxes(), qs(Demo::fixedInactive));
    EXPECT_TRUE(box(scan(), "cardNumberBoxes", 4)->isHidden());
}

}  // namespace
}  // namespace bookingtest
