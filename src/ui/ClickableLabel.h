#pragma once

#include <QLabel>
#include <QString>

namespace ui {

// Label of the window design: activated and double click. It never takes the
// keyboard focus, so a label used as a key leaves the focus in the box being typed into.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& objectName, const QString& caption = {},
                            QWidget* parent = nullptr);

signals:
    void activated();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace ui
