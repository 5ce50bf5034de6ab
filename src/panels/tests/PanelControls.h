#pragma once

// The controls of a booking panel, found by their objectName as the README's table of panels
// and controls gives them: tests drive the panels from outside, as an automation tool would,
// and nothing outside a panel holds its controls. Lookups are scoped to one panel, since the
// same role (backButton, cardCodeLabel...) is on several panels.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>
#include <stdexcept>

#include "panels/AmountBox.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace paneltest {

// The panel's control named name, or name and its index in the window's design
// ("keypadButton" finds keypadButton_2). Fails the test when there is none.
template <class T = QWidget>
T* control(const QWidget& panel, const QString& name) {
    const QRegularExpression indexed(QRegularExpression::escape(name) + QStringLiteral("_\\d+"));
    T* found = panel.findChild<T*>(name);
    if (!found) {
        const QList<T*> candidates = panel.findChildren<T*>(indexed);
        found = candidates.size() == 1 ? candidates.front() : nullptr;
    }
    if (!found) {
        ADD_FAILURE() << panel.objectName().toStdString() << " has no control "
                      << name.toStdString();
        throw std::runtime_error("no such control");
    }
    return found;
}

inline ui::Button* button(const QWidget& panel, const char* name) {
    return control<ui::Button>(panel, QString::fromLatin1(name));
}

inline ui::ClickableLabel* label(const QWidget& panel, const char* name) {
    return control<ui::ClickableLabel>(panel, QString::fromLatin1(name));
}

inline panels::AmountBox* amountBox(const QWidget& panel, const char* name) {
    return control<panels::AmountBox>(panel, QString::fromLatin1(name));
}

// Box index of a row of boxes ("cardNumberBoxes", 2 is cardNumberBoxes_2).
inline QLineEdit* box(const QWidget& panel, const char* row, int index) {
    return control<QLineEdit>(panel, QStringLiteral("%1_%2").arg(QLatin1String(row)).arg(index));
}

}  // namespace paneltest
