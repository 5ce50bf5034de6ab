#pragma once

#include <QString>
#include <array>

class QLineEdit;
class QObject;

namespace workflows {

// A row of code boxes: four that take the input, then a hidden fifth one.
using BoxRow = std::array<QLineEdit*, 5>;
inline constexpr int kInputBoxes = 4;

// The texts of the four input boxes, joined.
QString joinedText(const BoxRow& row);
// Empties the four input boxes; the fifth keeps its text.
void clearInputBoxes(const BoxRow& row);
// The box's place in the row, -1 when it is none of them.
int indexOfBox(const BoxRow& row, const QObject* box);
// Removes blanks around the box's text; the text is replaced only when that changes it, so
// the caret stays where it is otherwise.
void trimBlanks(QLineEdit* box);

}  // namespace workflows
