// The message boxes of the prompt, open for real, answered with keys as the keyboard sends
// them to the box's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/MessageBoxPrompt.h"

namespace {

struct HeldKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool flagged;  // the repeats flagged as auto-repeat; X11 may leave the first ones unflagged
};

void PrintTo(const HeldKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldEnterOnBox : public ::testing::TestWithParam<HeldKeyCase> {
protected:
    // Runs ask while a box opens; then holds the key (its repeats: a release and a press with
    // the same time, as X11 reports them), notes whether the box is still open, releases the
    // key and presses it once more.
    void holdThenPressAgain(const std::function<void()>& ask) {
        QTimer::singleShot(0, [this] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QWindow* window = box->windowHandle();
            const bool flagged = GetParam().flagged;
            quint64 time = 5000;
            for (int i = 0; i < 5; ++i) {
                time += 40;
                send(window, QEvent::KeyRelease, flagged, time);
                send(window, QEvent::KeyPress, flagged, time);
            }
            openAfterHolding = box->isVisible();
            send(window, QEvent::KeyRelease, false, time + 20);
            send(window, QEvent::KeyPress, false, time + 300);
            send(window, QEvent::KeyRelease, false, time + 380);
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
    // To the box's window, which hands it to its focused button.
    void send(QWindow* window, QEvent::Type type, bool autoRepeat, quint64 time) const {
        QKeyEvent key(type, GetParam().key, GetParam().modifiers, QStringLiteral("\r"), autoRepeat);
        key.setTimestamp(time);
        QCoreApplication::sendEvent(window, &key);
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

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldEnterOnBox,
    ::testing::Values(HeldKeyCase{"Return", Qt::Key_Return, Qt::NoModifier, true},
                      HeldKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true},
                      HeldKeyCase{"ReturnRepeatsNotFlagged", Qt::Key_Return, Qt::NoModifier,
                                  false}));

}  // namespace
