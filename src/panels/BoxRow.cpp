#include "panels/BoxRow.h"

#include <QEvent>
#include <QLineEdit>
#include <span>

#include "panels/PanelStyle.h"
#include "settings/SettingsKeys.h"
#include "ui/KeypadTarget.h"

namespace panels {

namespace {

// Removes blanks around the box's text; the text is replaced only when that changes it, so
// the caret stays where it is otherwise.
void trimBlanks(QLineEdit* box) {
    const QString trimmed = settings::trimSpaces(box->text());
    if (trimmed != box->text()) {
        box->setText(trimmed);
    }
}

}  // namespace

BoxRow::BoxRow(const Design& design, const AddBox& addBox, QObject* parent)
    : QObject(parent), m_groupLength(design.groupLength) {
    for (int i = 0; i < kInputBoxes; ++i) {
        ui::Panel::Box place = design.first;
        place.left += i * design.pitch;
        QLineEdit* box = addBox(QStringLiteral("%1_%2").arg(design.name).arg(i), place);
        styleCodeBox(box);
        box->setAccessibleName(design.accessibleName.arg(i + 1));
        m_boxes[i] = box;
    }
    QLineEdit* extra =
        addBox(QStringLiteral("%1_%2").arg(design.name).arg(kExtraBox), design.extra);
    extra->setFocusPolicy(Qt::ClickFocus);
    setTextColour(extra, Qt::white);
    extra->hide();
    extra->setAccessibleName(design.extraAccessibleName);
    m_boxes[kExtraBox] = extra;
    for (QLineEdit* box : m_boxes) {
        box->installEventFilter(this);
    }
}

int BoxRow::indexOf(const QObject* box) const {
    for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) {
        if (m_boxes[i] == box) {
            return i;
        }
    }
    return -1;
}

QString BoxRow::joinedText() const {
    QString text;
    for (int i = 0; i < kInputBoxes; ++i) {
        text += m_boxes[i]->text();
    }
    return text;
}

void BoxRow::clear() {
    for (int i = 0; i < kInputBoxes; ++i) {
        m_boxes[i]->clear();
    }
}

void BoxRow::focusFirstToFill() {
    ui::focusFirstBoxToFill(std::span(m_boxes).first(kInputBoxes), m_groupLength);
}

bool BoxRow::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOf(watched);
    // Every release counts, also one reported as auto-repeat: a scanner sends a run of the
    // same key ("0000" then "0") so fast that the window system takes it for one.
    if (event->type() == QEvent::KeyRelease && index >= 0 && index < kInputBoxes) {
        onKeyReleased(index);
    } else if (event->type() == QEvent::FocusIn && index >= 0) {
        onFocusIn(index);
    }
    return false;
}

void BoxRow::onKeyReleased(int index) {
    QLineEdit* box = m_boxes[index];
    trimBlanks(box);
    emit keyReleasedIn(index);
    if (box->text().size() != m_groupLength) {
        return;
    }
    if (index < kInputBoxes - 1) {
        m_boxes[index + 1]->setFocus();
    } else if (m_afterLast != nullptr) {
        m_afterLast->setFocus();
    }
}

// A complete code from an earlier entry is never offered again.
void BoxRow::onFocusIn(int index) {
    if (index == 0 && joinedText().size() == kInputBoxes * m_groupLength) {
        clear();
    }
}

}  // namespace panels
