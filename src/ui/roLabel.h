#pragma once

#include <QLabel>
#include <QString>

#include "ui/DesignControl.h"

namespace ui {

// Label of the window design: caption, tag, Click and double click. It never takes the
// keyboard focus, so a label used as a key leaves the focus in the box being typed into.
class roLabel : public DesignControl<QLabel> {
    Q_OBJECT

public:
    explicit roLabel(const QString& objectName, const QString& caption = {},
                     QWidget* parent = nullptr);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace ui
