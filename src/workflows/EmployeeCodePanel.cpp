#include "workflows/EmployeeCodePanel.h"

#include <algorithm>
#include <span>

#include <QKeyEvent>
#include <QLineEdit>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/KeypadTarget.h"
#include "workflows/PanelStyle.h"

namespace workflows {

namespace {

// A key that would type a character (Enter and the like do not).
bool typesCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && key.key() != Qt::Key_Return &&
           key.key() != Qt::Key_Enter;
}

}  // namespace

EmployeeCodePanel::EmployeeCodePanel(QWidget* parent)
    : BookingPanel(QStringLiteral("EmployeeCodePanel"), 5655, 5175, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < kInputBoxes; ++i) {
        QLineEdit* box = addTextBox(QStringLiteral("employeeCodeBoxes_%1").arg(i),
                                    {802 + i * 1050, 1800, 900, 555});
        styleCodeBox(box);
        maskWithHash(box);
        box->setAccessibleName(QStringLiteral("Mitarbeiter-Code, Feld %1").arg(i + 1));
        m_employeeCodeBoxes[i] = box;
    }
    QLineEdit* extra = addTextBox(QStringLiteral("employeeCodeBoxes_4"), {120, 2520, 5415, 375});
    extra->setFocusPolicy(Qt::ClickFocus);
    setTextColour(extra, Qt::white);
    extra->hide();
    extra->setAccessibleName(QStringLiteral("Mitarbeiter-Code, weitere Zeichen"));
    m_employeeCodeBoxes[kInputBoxes] = extra;

    addLabel(QStringLiteral("titleLabel"), QStringLiteral("Mitarbeiter Code"),
             {120, 120, 5415, 495}, true, 14);
    addLabel(QStringLiteral("instructionLabel"),
             QStringLiteral("Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der "
                            "Buchung ein."),
             {120, 720, 5415, 735});

    const ButtonRow row = addButtonRow(4200, QStringLiteral("backButton"), 1,
                                       QStringLiteral("nextButton"), QStringLiteral("Weiter"));
    m_keypadButton = row.keypad;
    m_nextButton = row.next;
    connect(row.back, &ui::Button::activated, this, &EmployeeCodePanel::backRequested);
    connect(m_nextButton, &ui::Button::activated, this, &EmployeeCodePanel::nextRequested);
    for (QLineEdit* box : m_employeeCodeBoxes) {
        box->installEventFilter(this);
    }
    m_nextButton->installEventFilter(this);
}

void EmployeeCodePanel::placeFocus() {
    m_employeeCodeBoxes[0]->setFocus();
}

QString EmployeeCodePanel::employeeCode() const {
    return joinedText(m_employeeCodeBoxes);
}

void EmployeeCodePanel::clear() {
    clearInputBoxes(m_employeeCodeBoxes);
}

bool EmployeeCodePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nextButton) {
        // A character typed after the code is complete neither changes the code nor books.
        return event->type() == QEvent::KeyPress && typesCharacter(*static_cast<QKeyEvent*>(event));
    }
    const int index = indexOfBox(m_employeeCodeBoxes, watched);
    // Every release counts, also one reported as auto-repeat (a fast run of the same key).
    if (event->type() == QEvent::KeyRelease && index < kInputBoxes) {
        onCodeBoxKeyReleased(index);
    } else if (event->type() == QEvent::FocusIn) {
        onCodeBoxFocused(index);
    }
    return false;
}

void EmployeeCodePanel::onCodeBoxKeyReleased(int index) {
    QLineEdit* box = m_employeeCodeBoxes[index];
    trimBlanks(box);
    if (box->text().size() == 1) {
        if (index < kInputBoxes - 1) {
            m_employeeCodeBoxes[index + 1]->setFocus();
        } else {
            m_nextButton->setFocus();
        }
    }
}

void EmployeeCodePanel::onCodeBoxFocused(int index) {
    if (index == 0 && employeeCode().size() == kInputBoxes) {
        clear();
    }
}

bool EmployeeCodePanel::holdsKeypadBox(const QWidget* box) const {
    return std::find(m_employeeCodeBoxes.begin(), m_employeeCodeBoxes.end(), box) !=
           m_employeeCodeBoxes.end();
}

// The first of the four boxes that is empty, else the last one.
void EmployeeCodePanel::focusForKeypad() {
    ui::focusFirstBoxToFill(std::span(m_employeeCodeBoxes).first(kInputBoxes), 1);
}

}  // namespace workflows
