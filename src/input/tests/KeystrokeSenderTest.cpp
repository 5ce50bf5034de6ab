// The keystroke sender against a line edit that has the focus in a shown window: which presses
// and releases reach it, in which order, with which modifiers and text, and what they do to
// the box's text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "input/KeystrokeSender.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << "{\n  " << texts.join(QStringLiteral("\n  ")).toStdString() << "\n}";
}

namespace {

QString keyName(int key) {
    const char* name = QMetaEnum::fromType<Qt::Key>().valueToKey(key);
    return name != nullptr ? QString::fromLatin1(name) : QStringLiteral("0x%1").arg(key, 0, 16);
}

QString modifierNames(Qt::KeyboardModifiers modifiers) {
    QStringList names;
    const std::pair<Qt::KeyboardModifier, const char*> known[] = {{Qt::ShiftModifier, "Shift"},
                                                                  {Qt::ControlModifier, "Ctrl"},
                                                                  {Qt::AltModifier, "Alt"},
                                                                  {Qt::MetaModifier, "Meta"}};
    for (const auto& [flag, name] : known) {
        if (modifiers.testFlag(flag)) {
            names.append(QString::fromLatin1(name));
        }
    }
    return names.join(u'+');
}

QString escaped(const QString& text) {
    QString out;
    for (QChar c : text) {
        out += c.isPrint() ? QString(c)
                           : QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QChar(u'0'));
    }
    return out;
}

// "press Key_A [Shift] 'A'": what a key event tells the widget.
QString describe(const QKeyEvent& event) {
    return QStringLiteral("%1 %2 [%3] '%4'")
        .arg(event.type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"),
             keyName(event.key()), modifierNames(event.modifiers()), escaped(event.text()));
}

// A line edit that records every key event it is given before handling it as usual.
class RecordingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QStringList events;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        events.append(describe(*event));
        QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        events.append(describe(*event));
        QLineEdit::keyReleaseEvent(event);
    }
};

class SenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        first = new RecordingEdit(window.get());
        second = new RecordingEdit(window.get());
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        layout->addWidget(first);
        layout->addWidget(second);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        first->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), first);
    }

    // Sends each key string in its own call, then lets the event loop deliver the keys.
    void send(std::initializer_list<QString> keyStrings) {
        for (const QString& keys : keyStrings) {
            sender.sendKeyString(keys);
        }
        settle();
    }

    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    input::KeystrokeSender sender;
    std::unique_ptr<QWidget> window;
    RecordingEdit* first = nullptr;
    RecordingEdit* second = nullptr;
};

// ---- The events that reach the focused box ----

struct EventCase {
    const char* keys;
    std::vector<const char*> events;
};

void PrintTo(const EventCase& c, std::ostream* out) {
    *out << '"' << c.keys << '"';
}

class SenderEvents : public SenderTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(SenderEvents, ReachTheFocusedBoxInOrder) {
    const EventCase& c = GetParam();
    send({QString::fromUtf8(c.keys)});
    QStringList expected;
    for (const char* event : c.events) {
        expected.append(QString::fromUtf8(event));
    }
    EXPECT_EQ(first->events, expected);
    EXPECT_TRUE(second->events.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    KeyStrings, SenderEvents,
    ::testing::Values(
        EventCase{"", {}}, EventCase{"7", {"press Key_7 [] '7'", "release Key_7 [] '7'"}},
        EventCase{"00",
                  {"press Key_0 [] '0'", "release Key_0 [] '0'", "press Key_0 [] '0'",
                   "release Key_0 [] '0'"}},
        EventCase{"{BS}", {"press Key_Backspace [] '\\x08'", "release Key_Backspace [] '\\x08'"}},
        EventCase{"{BACKSPACE}",
                  {"press Key_Backspace [] '\\x08'", "release Key_Backspace [] '\\x08'"}},
        EventCase{"{bkSp}", {"press Key_Backspace [] '\\x08'", "release Key_Backspace [] '\\x08'"}},
        EventCase{"{DEL}", {"press Key_Delete [] '\\x7f'", "release Key_Delete [] '\\x7f'"}},
        EventCase{"{deLete}", {"press Key_Delete [] '\\x7f'", "release Key_Delete [] '\\x7f'"}},
        EventCase{"{f5}", {"press Key_F5 [] ''", "release Key_F5 [] ''"}},
        EventCase{"{Enter}", {"press Key_Return [] '\\x0d'", "release Key_Return [] '\\x0d'"}},
        EventCase{"{pgDn}{Home}",
                  {"press Key_PageDown [] ''", "release Key_PageDown [] ''", "press Key_Home [] ''",
                   "release Key_Home [] ''"}},
        EventCase{"{WIN}", {"press Key_Meta [Meta] ''", "release Key_Meta [] ''"}},
        // The modifier signs tap their key alone and do not modify what follows.
        EventCase{"+1",
                  {"press Key_Shift [Shift] ''", "release Key_Shift [] ''", "press Key_1 [] '1'",
                   "release Key_1 [] '1'"}},
        EventCase{"+a",
                  {"press Key_Shift [Shift] ''", "release Key_Shift [] ''", "press Key_A [] 'a'",
                   "release Key_A [] 'a'"}},
        EventCase{"^%",
                  {"press Key_Control [Ctrl] ''", "release Key_Control [] ''",
                   "press Key_Alt [Alt] ''", "release Key_Alt [] ''"}},
        // Characters with the modifiers the German layout needs for them.
        EventCase{"A",
                  {"press Key_Shift [Shift] ''", "press Key_A [Shift] 'A'",
                   "release Key_A [Shift] 'A'", "release Key_Shift [] ''"}},
        EventCase{"?",
                  {"press Key_Shift [Shift] ''", "press Key_Question [Shift] '?'",
                   "release Key_Question [Shift] '?'", "release Key_Shift [] ''"}},
        EventCase{"@",
                  {"press Key_Control [Ctrl] ''", "press Key_Alt [Ctrl+Alt] ''",
                   "press Key_At [Ctrl+Alt] '@'", "release Key_At [Ctrl+Alt] '@'",
                   "release Key_Control [Alt] ''", "release Key_Alt [] ''"}},
        EventCase{"ä", {"press Key_Adiaeresis [] 'ä'", "release Key_Adiaeresis [] 'ä'"}},
        EventCase{"ß", {"press Key_ssharp [] 'ß'", "release Key_ssharp [] 'ß'"}},
        // No key of the layout gives these: typed as text alone.
        EventCase{"é", {"press Key_unknown [] 'é'", "release Key_unknown [] 'é'"}},
        // A character beyond 16 bits is one key, not two halves.
        EventCase{
            "\xf0\x9f\x98\x80",
            {"press Key_unknown [] '\\xd83d\\xde00'", "release Key_unknown [] '\\xd83d\\xde00'"}},
        // Control characters come from Ctrl with a letter.
        EventCase{"\x03",
                  {"press Key_Control [Ctrl] ''", "press Key_C [Ctrl] '\\x03'",
                   "release Key_C [Ctrl] '\\x03'", "release Key_Control [] ''"}}));

// F1 to F16, each named in upper and in lower case: F10 to F16 are not taken for F1.
class FunctionKeys : public SenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(FunctionKeys, ReachTheBoxAsTheirOwnKey) {
    const int n = GetParam();
    send({QStringLiteral("{F%1}").arg(n), QStringLiteral("{f%1}").arg(n)});
    const QString name = keyName(Qt::Key_F1 + n - 1);
    const QString press = QStringLiteral("press %1 [] ''").arg(name);
    const QString release = QStringLiteral("release %1 [] ''").arg(name);
    EXPECT_EQ(first->events, (QStringList{press, release, press, release}));
    EXPECT_EQ(name, QStringLiteral("Key_F%1").arg(n));
}

INSTANTIATE_TEST_SUITE_P(OneToSixteen, FunctionKeys, ::testing::Range(1, 17));

// ---- What the keys do to the box's text ----

struct TextCase {
    const char* before;
    int caret;
    const char* keys;
    const char* after;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << '"' << c.before << "\" caret " << c.caret << " keys \"" << c.keys << '"';
}

class SenderText : public SenderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SenderText, ChangesTheFocusedBox) {
    const TextCase& c = GetParam();
    first->setText(QString::fromUtf8(c.before));
    first->setCursorPosition(c.caret);
    send({QString::fromUtf8(c.keys)});
    EXPECT_EQ(first->text(), QString::fromUtf8(c.after));
    EXPECT_TRUE(second->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    KeyStrings, SenderText,
    ::testing::Values(TextCase{"", 0, "", ""}, TextCase{"12", 2, "00", "1200"},
                      TextCase{"abc", 3, "{BS}", "ab"}, TextCase{"abc", 1, "{DEL}", "ac"},
                      TextCase{"abc", 0, "{BS}", "abc"},
                      TextCase{"abc", 1, "{bs}{LEFT}x{END}y", "xbcy"},
                      TextCase{"", 0, "Hallo Welt! 5 \xe2\x82\xac", "Hallo Welt! 5 \xe2\x82\xac"},
                      TextCase{"", 0, "ÄÖÜäöüß§°²³µ{[]}\\~|@", "ÄÖÜäöüß§°²³µ{[]}\\~|@"},
                      TextCase{"", 0, "+a^b%c", "abc"}, TextCase{"abc", 3, "\x01x", "x"},
                      // A brace that opens no known name is typed, and reading goes on after it.
                      TextCase{"", 0, "{FOO}", "{FOO}"}, TextCase{"", 0, "{F17}", "{F17}"},
                      TextCase{"", 0, "{F0}{F01}", "{F0}{F01}"}, TextCase{"", 0, "{ BS}", "{ BS}"},
                      TextCase{"", 0, "{}", "{}"}, TextCase{"ab", 2, "{BS", "ab{BS"},
                      TextCase{"ab", 2, "x{", "abx{"}, TextCase{"ab", 2, "}", "ab}"},
                      TextCase{"ab", 2, "{{BS}", "ab"},
                      // A character that no key gives is typed as text.
                      TextCase{"", 0, "é\xe2\x98\x83", "é\xe2\x98\x83"}));

// Four Deletes in four calls, then four Backspaces: up to four characters on each side of the
// caret go, wherever the caret stands.
class DeleteAroundCaret : public SenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteAroundCaret, RemovesUpToFourOnEachSide) {
    const int caret = GetParam();
    const QString text = QStringLiteral("abcdefghij");
    first->setText(text);
    first->setCursorPosition(caret);
    const QString del = QStringLiteral("{DEL}");
    const QString bs = QStringLiteral("{BS}");
    send({del, del, del, del, bs, bs, bs, bs});
    const QString expected = text.left(qMax(0, caret - 4)) + text.mid(qMin(10, caret + 4));
    EXPECT_EQ(first->text(), expected);
    EXPECT_EQ(first->cursorPosition(), qMax(0, caret - 4));
}

INSTANTIATE_TEST_SUITE_P(EveryCaret, DeleteAroundCaret, ::testing::Range(0, 11));

// ---- Queueing and the focus ----

TEST_F(SenderTest, NothingArrivesBeforeTheEventLoopRuns) {
    sender.sendKeyString(QStringLiteral("5"));
    EXPECT_TRUE(first->events.isEmpty());
    EXPECT_TRUE(first->text().isEmpty());
    settle();
    EXPECT_EQ(first->text(), QStringLiteral("5"));
}

TEST_F(SenderTest, CallsTakeEffectInTheOrderSent) {
    send({QStringLiteral("1"), QStringLiteral("{BS}"), QStringLiteral("2"), QStringLiteral("3"),
          QStringLiteral("{LEFT}"), QStringLiteral("4")});
    EXPECT_EQ(first->text(), QStringLiteral("243"));
}

TEST_F(SenderTest, KeysGoToTheBoxFocusedWhenTheyAreProcessed) {
    sender.sendKeyString(QStringLiteral("12"));
    second->setFocus();
    settle();
    EXPECT_TRUE(first->events.isEmpty());
    EXPECT_EQ(second->text(), QStringLiteral("12"));
}

TEST_F(SenderTest, AKeyThatMovesTheFocusSendsTheRestToTheNewBox) {
    // Like a card number box that passes the focus on when it is full.
    QObject::connect(first, &QLineEdit::textChanged, second, [this](const QString& text) {
        if (text.size() == 2) {
            second->setFocus();
        }
    });
    send({QStringLiteral("1234")});
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    EXPECT_EQ(second->text(), QStringLiteral("34"));
    ASSERT_FALSE(second->events.isEmpty());
    EXPECT_EQ(second->events.first(), QStringLiteral("release Key_2 [] '2'"));
}

TEST_F(SenderTest, TabMovesTheFocusLikeATypedTab) {
    send({QStringLiteral("\t")});
    // The focus chain takes the Tab press before the box's own key handling.
    EXPECT_TRUE(first->events.isEmpty());
    EXPECT_EQ(second->events, QStringList{QStringLiteral("release Key_Tab [] '\\x09'")});
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(SenderTest, KeysWithoutAFocusedWidgetAreLost) {
    first->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    send({QStringLiteral("12")});
    first->setFocus();
    settle();
    EXPECT_TRUE(first->events.isEmpty());
    EXPECT_TRUE(second->events.isEmpty());
}

TEST_F(SenderTest, PendingKeysAreDroppedWithTheSender) {
    auto shortLived = std::make_unique<input::KeystrokeSender>();
    shortLived->sendKeyString(QStringLiteral("9"));
    shortLived.reset();
    settle();
    EXPECT_TRUE(first->events.isEmpty());
}

// The window sees every key before its control through an application event filter: sent keys pass
// it like typed ones.
class PressRecorder : public QObject {
public:
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
            seen.append(describe(*static_cast<QKeyEvent*>(event)));
        }
        return false;
    }
};

TEST_F(SenderTest, KeysPassTheApplicationsEventFilters) {
    PressRecorder recorder;
    qApp->installEventFilter(&recorder);
    send({QStringLiteral("{ESC}x")});
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(recorder.seen, (QStringList{QStringLiteral("press Key_Escape [] '\\x1b'"),
                                          QStringLiteral("press Key_X [] 'x'")}));
}

}  // namespace
