#pragma once

#include <QPushButton>
#include <QString>

#include "ui/DesignControl.h"

namespace ui {

// Command button of the window design: caption, tag, Click and double click.
// Return, the numeric keypad's Enter and Space on the focused button click it; an Enter that
// the keyboard repeats while the key is held does not.
class roCommand : public DesignControl<QPushButton> {
    Q_OBJECT

public:
    explicit roCommand(const QString& objectName, const QString& caption = {},
                       QWidget* parent = nullptr);

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace ui
