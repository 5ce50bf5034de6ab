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

void focusAndSelectAfterFirst(QLineEdit* box) {
    box->setFocus();
    const auto length = static_cast<int>(box->text().size());
    if (length > 0) {
        box->setSelection(1, length);
    }
}

}  // namespace ui
