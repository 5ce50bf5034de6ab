#include "workflows/EmployeeCodePanel.h"

#include <algorithm>
#include <span>

#include <QLineEdit>

#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/KeypadTarget.h"
#include "workflows/PanelStyle.h"

namespace workflows {

EmployeeCodePanel::EmployeeCodePanel(QWidget* parent)
    : BookingPanel(QStringLiteral("EmployeeCodePanel"), 5655, 5175, parent) {
    // The four boxes come first so that they lead the panel's tab order.
    for (int i = 0; i < 4; ++i) {
        employeeCodeBoxes[i] = addTextBox(QStringLiteral("employeeCodeBoxes_%1").arg(i),
                                          {802 + i * 1050, 1800, 900, 555});
        styleCodeBox(employeeCodeBoxes[i]);
        maskWithHash(employeeCodeBoxes[i]);
        employeeCodeBoxes[i]->setAccessibleName(
            QStringLiteral("Mitarbeiter-Code, Feld %1").arg(i + 1));
    }
    employeeCodeBoxes[4] =
        addTextBox(QStringLiteral("employeeCodeBoxes_4"), {120, 2520, 5415, 375});
    employeeCodeBoxes[4]->setFocusPolicy(Qt::ClickFocus);
    setTextColour(employeeCodeBoxes[4], Qt::white);
    employeeCodeBoxes[4]->hide();
    employeeCodeBoxes[4]->setAccessibleName(QStringLiteral("Mitarbeiter-Code, weitere Zeichen"));

    titleLabel = addLabel(QStringLiteral("titleLabel"), QStringLiteral("Mitarbeiter Code"),
                          {120, 120, 5415, 495}, true, 14);
    instructionLabel =
        addLabel(QStringLiteral("instructionLabel"),
                 QStringLiteral("Bitte geben Sie Ihren Mitarbeiter- Code zur Bestätigung der "
                                "Buchung ein."),
                 {120, 720, 5415, 735});

    const ButtonRow row = addButtonRow(4200, QStringLiteral("backButton"), 1,
                                       QStringLiteral("nextButton"), QStringLiteral("Weiter"));
    backButton = row.back;
    keypadButton = row.keypad;
    nextButton = row.next;
}

void EmployeeCodePanel::placeFocus() {
    employeeCodeBoxes[0]->setFocus();
}

bool EmployeeCodePanel::holdsKeypadBox(const QWidget* box) const {
    return std::find(employeeCodeBoxes.begin(), employeeCodeBoxes.end(), box) !=
           employeeCodeBoxes.end();
}

// The first of the four boxes that is empty, else the last one.
void EmployeeCodePanel::focusForKeypad() {
    ui::focusFirstBoxToFill(std::span(employeeCodeBoxes).first(4), 1);
}

}  // namespace workflows
