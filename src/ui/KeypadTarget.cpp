#include "ui/KeypadTarget.h"

#include <QLineEdit>

namespace ui {

void focusFirstBoxToFill(std::span<QLineEdit* const> boxes, qsizetype filled) {
    for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
        if (boxes[i]->text().size() < filled) {
            boxes[i]->setFocus();
            return;
        }
    }
    boxes.back()->setFocus();
}

}  // namespace ui
