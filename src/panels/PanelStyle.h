#pragma once

#include <QColor>

class QLineEdit;
namespace ui {
class ClickableLabel;
}

namespace panels {

void setTextColour(QLineEdit* box, const QColor& colour);
// Every typed character shows as "#".
void maskWithNumberSigns(QLineEdit* box);
// Boxes of one character group: centred, larger type.
void styleCodeBox(QLineEdit* box);
// The red test-card marker, hidden until a card check finds a test card.
void styleTestMarker(ui::ClickableLabel* label);

}  // namespace panels
