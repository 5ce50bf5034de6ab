#pragma once

#include <QPushButton>
#include <QString>

namespace ui {

// Command button of the window design: activated and double click.
// Return, the numeric keypad's Enter and Space on the focused button click it; an Enter that
// the keyboard repeats while the key is held does not.
class Button : public QPushButton {
    Q_OBJECT

public:
    explicit Button(const QString& objectName, const QString& caption = {},
                    QWidget* parent = nullptr);

signals:
    void activated();
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace ui
