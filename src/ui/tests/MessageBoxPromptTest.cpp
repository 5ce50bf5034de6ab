// The message boxes of the prompt, open for real, answered with keys as the keyboard sends
// them to the box's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/MessageBoxPrompt.h"

namespace {

struct HeldKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const HeldKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldEnterOnBox : public ::testing::TestWithParam<HeldKeyCase> {
protected:
    // Runs ask while a box opens; then holds the key (its repeats: a release and a press, both
    // flagged as auto-repeat, as X11 reports them), notes whether the box is still open,
    // releases the key and presses it once more.
    void holdThenPressAgain(const std::function<void()>& ask) {
        QTimer::singleShot(0, [this] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QWindow* window = box->windowHandle();
            for (int i = 0; i < 5; ++i) {
                send(window, false, true);
                send(window, true, true);
            }
            openAfterHolding = box->isVisible();
            send(window, false, false);
            send(window, true, false);
            send(window, false, false);
            if (box->isVisible()) {
                answeredByFreshPress = false;
                static_cast<QDialog*>(box)->done(0);
            }
        });
        ask();
    }

    bool openAfterHolding = false;
    bool answeredByFreshPress = true;

private:
    void send(QWindow* window, bool press, bool autoRepeat) const {
        QTest::simulateEvent(window, press, GetParam().key, GetParam().modifiers,
                             QStringLiteral("\r"), autoRepeat);
    }
};

TEST_P(HeldEnterOnBox, InformationBoxWaitsForAFreshPress) {
    ui::MessageBoxPrompt prompt;
    // The first press went to the window behind the box and opened it.
    holdThenPressAgain(
        [&] { prompt.information(QStringLiteral("Gebucht"), QStringLiteral("OK")); });
    EXPECT_TRUE(openAfterHolding) << "the held key's repeats answered the box";
    EXPECT_TRUE(answeredByFreshPress);
}

TEST_P(HeldEnterOnBox, QuestionIsAnsweredYesOnlyByAFreshPress) {
    ui::MessageBoxPrompt prompt;
    bool yes = false;
    holdThenPressAgain([&] { yes = prompt.askYesNo(QStringLiteral("Abmelden?")); });
    EXPECT_TRUE(openAfterHolding) << "the held key's repeats answered the question";
    EXPECT_TRUE(answeredByFreshPress);
    EXPECT_TRUE(yes);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldEnterOnBox,
                         ::testing::Values(HeldKeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           HeldKeyCase{"KeypadEnter", Qt::Key_Enter,
                                                       Qt::KeypadModifier}));

}  // namespace
