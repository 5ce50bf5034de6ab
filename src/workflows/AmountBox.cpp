/*
 * Runs an amount field that is either a grey hint or a typed entry. Each text change passes
 * through reformatAmountEntry, which rewrites an entry from its digits and leaves a hint as it is.
 * A caller with a ready-made amount therefore has to call setHint before setText. Gaining the
 * focus turns a hint into an empty entry, and losing it is reported through focusLost.
 */
#include "workflows/AmountBox.h"

#include <QApplication>
#include <QKeyEvent>

#include "booking/AmountText.h"
#include "ui/EnterKey.h"

namespace workflows {

QColor hintColour() {
    return {128, 128, 128};
}

AmountBox::AmountBox(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
        // A repeat is accepted but not reported, so holding the key neither confirms again nor
        // passes the event on to the parent.
        if (!ui::isHeldEnterRepeat(*event)) {
            emit enterPressed();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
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
    // Separators fall away and the digits are read as one run: "12,345" gives "12345".
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    const QString written = booking::centsToDisplayText(digits);
    // setText emits textChanged and so calls this function again; the comparison ends that loop
    // once the text has its final form.
    if (!box.isHint() && written != text) {
        box.setText(written);
        box.setCursorPosition(static_cast<int>(written.size()));
    }
}

}  // namespace workflows
