#pragma once

#include <QLabel>
#include <QString>

// Label of the window design: caption, tag, Click and double click. It never takes the
// keyboard focus, so a label used as a key leaves the focus in the box being typed into.
class roLabel : public QLabel {
    Q_OBJECT

public:
    explicit roLabel(const QString& objectName, const QString& caption = {},
                     QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_tag;
    bool m_pressed = false;
};
