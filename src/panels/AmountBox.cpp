#include "panels/AmountBox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "money/AmountText.h"
#include "ui/EnterKey.h"

namespace panels {

namespace {

// Keys that move the caret or select, or copy, and change nothing of the text.
bool leavesTheText(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return true;
        default:
            return key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy);
    }
}

// A key that the line edit would type as text (a printable character, no Ctrl shortcut)
// without a digit in it.
bool typesNoDigit(const QKeyEvent& key) {
    const QString text = key.text();
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (text.isEmpty() || !text.at(0).isPrint() || modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

QColor hintColour() {
    return {128, 128, 128};
}

AmountBox::AmountBox(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A drop goes in where the mouse lets go, which no till key does.
    setAcceptDrops(false);
    showState();
    connect(this, &QLineEdit::textChanged, this, [this] { reformatAmountEntry(*this); });
}

void AmountBox::setHint() {
    m_hint = true;
    showState();
}

void AmountBox::setEntry() {
    m_hint = false;
    showState();
}

void AmountBox::focusWholeAmount() {
    setFocus();
    selectAll();
}

void AmountBox::showState() {
    const QColor colour =
        m_hint ? hintColour() : QApplication::palette(this).color(QPalette::Active, QPalette::Text);
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, colour);
    }
    setPalette(palette);
}

void AmountBox::keyPressEvent(QKeyEvent* event) {
    if (ui::isEnterKey(*event)) {
        event->accept();
        if (!ui::isHeldEnterRepeat(*event)) {
            emit enterPressed();
        }
        return;
    }
    if (typesNoDigit(*event)) {
        event->accept();  // a letter or a sign changes nothing, not even a selection
        return;
    }
    if (!leavesTheText(*event)) {
        editAtTheEnd();
    }
    QLineEdit::keyPressEvent(event);
}

void AmountBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        editAtTheEnd();
    }
    QLineEdit::inputMethodEvent(event);
}

// The middle button pastes the window system's selection where it was pressed.
void AmountBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        editAtTheEnd();
    }
    QLineEdit::mouseReleaseEvent(event);
}

// The menu's paste, cut and delete act as their keys do.
void AmountBox::contextMenuEvent(QContextMenuEvent* event) {
    editAtTheEnd();
    QLineEdit::contextMenuEvent(event);
}

bool AmountBox::isWholeTextSelected() const {
    return hasSelectedText() && selectedText().size() == text().size();
}

// The caret after the last character, unless the whole text is selected: what comes next is
// appended to the amount, or replaces all of it.
void AmountBox::editAtTheEnd() {
    if (!isWholeTextSelected()) {
        end(false);
    }
}

void AmountBox::focusInEvent(QFocusEvent* event) {
    // A suggested amount gives way to typing: emptied while still a hint, so the till rule
    // leaves the empty text alone.
    if (m_hint) {
        clear();
        setEntry();
    }
    QLineEdit::focusInEvent(event);
}

void AmountBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

void reformatAmountEntry(AmountBox& box) {
    const QString text = box.text();
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    const QString written = money::centsToDisplayText(digits);
    if (!box.isHint() && written != text) {
        box.setText(written);
        box.setCursorPosition(static_cast<int>(written.size()));
    }
}

}  // namespace panels
