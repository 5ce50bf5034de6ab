/*
 * Builds the bottom button row that booking panels share and hands the three buttons back, so that
 * the derived panel can connect them.
 */
#include "panels/BookingPanel.h"

#include "ui/Button.h"

namespace panels {

BookingPanel::ButtonRow BookingPanel::addButtonRow(int top, const QString& backName,
                                                   int keypadIndex, const QString& nextName,
                                                   const QString& nextCaption) {
    ButtonRow row{};
    row.back = addButton(backName, QStringLiteral("Zurück"), {120, top, 1695, 735});
    // Index 2, for example, gives the name keypadButton_2; the caption stays empty.
    row.keypad =
        addButton(QStringLiteral("keypadButton_%1").arg(keypadIndex), {}, {2400, top, 855, 735});
    row.next = addButton(nextName, nextCaption, {3840, top, 1695, 735});
    row.keypad->setEnabled(false);
    return row;
}

}  // namespace panels
