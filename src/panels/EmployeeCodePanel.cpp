/*
 * Asks for the employee's code before a booking and hands it out as one string. Once the last box
 * is filled the focus goes to the next button, where eventFilter swallows further characters,
 * while Enter still gets through to the button. The code is not checked here: the owner reads
 * employeeCode() after nextRequested. The keypad methods pass their work on to the row of boxes.
 */
#include "panels/EmployeeCodePanel.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "panels/PanelStyle.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace panels {

namespace {

// A key that would type a character (Enter and the like do not).
bool typesCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    // Arrow and function keys carry no text, and Backspace (0x08) and Tab (0x09) lie below 0x20,
    // so none of them counts. The space bar (0x20) does. Return and Enter are also excluded by key
    // code, whatever text they carry.
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && key.key() != Qt::Key_Return &&
           key.key() != Qt::Key_Enter;
}

}  // namespace

// The row of boxes is centred: the last one starts at 802 + 3 * 1050 = 3952 and ends at 4852,
// which leaves 803 of the 5655 on the right.
EmployeeCodePanel::EmployeeCodePanel(QWidget* parent)
    : BookingPanel(QStringLiteral("EmployeeCodePanel"), 5655, 5175, parent),
      // The four boxes come first so that they lead the panel's tab order.
      m_employeeCodeBoxes(
          BoxRow::Design{.name = QStringLiteral("employeeCodeBoxes"),
                         .accessibleName = QStringLiteral("Mitarbeiter-Code, Feld %1"),
                         .extraAccessibleName = QStringLiteral("Mitarbeiter-Code, weitere Zeichen"),
                         .first = {802, 1800, 900, 555},
                         .pitch = 1050,
                         .extra = {120, 2520, 5415, 375},
                         .groupLength = 1},
          [this](const QString& name, Box box) { return addTextBox(name, box); }, this) {
    for (int i = 0; i < BoxRow::kInputBoxes; ++i) {
        maskWithNumberSigns(m_employeeCodeBoxes.box(i));
    }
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
    m_employeeCodeBoxes.setFocusAfterLast(m_nextButton);
    // Only this button is watched, as it receives the keys typed after the last box.
    m_nextButton->installEventFilter(this);
}

void EmployeeCodePanel::placeFocus() {
    m_employeeCodeBoxes.box(0)->setFocus();
}

QString EmployeeCodePanel::employeeCode() const {
    return m_employeeCodeBoxes.joinedText();
}

void EmployeeCodePanel::clear() {
    m_employeeCodeBoxes.clear();
}

// A character typed after the code is complete neither changes the code nor books.
bool EmployeeCodePanel::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the key press before the button sees it, so a space typed too much
    // cannot press the button.
    return watched == m_nextButton && event->type() == QEvent::KeyPress &&
           typesCharacter(*static_cast<QKeyEvent*>(event));
}

bool EmployeeCodePanel::holdsKeypadBox(const QWidget* box) const {
    return m_employeeCodeBoxes.holds(box);
}

void EmployeeCodePanel::focusForKeypad() {
    m_employeeCodeBoxes.focusFirstToFill();
}

}  // namespace panels
