/*
 * Joins, empties and searches the boxes of a code row and trims the text of a single box.
 */
#include "workflows/BoxRow.h"

#include <QLineEdit>

#include "settings/SettingsKeys.h"

namespace workflows {

QString joinedText(const BoxRow& row) {
    QString text;
    // Empty boxes leave no gap: "12", "34", "" and "56" give "123456".
    for (int i = 0; i < kInputBoxes; ++i) {
        text += row[i]->text();
    }
    return text;
}

void clearInputBoxes(const BoxRow& row) {
    for (int i = 0; i < kInputBoxes; ++i) {
        row[i]->clear();
    }
}

int indexOfBox(const BoxRow& row, const QObject* box) {
    // Runs over the whole row, so the hidden box is found too, at index 4.
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        if (row[i] == box) {
            return i;
        }
    }
    return -1;
}

void trimBlanks(QLineEdit* box) {
    const QString trimmed = settings::trimSpaces(box->text());
    if (trimmed != box->text()) {
        box->setText(trimmed);
    }
}

}  // namespace workflows
