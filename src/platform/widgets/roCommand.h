#pragma once

#include <QPushButton>
#include <QString>

// Command button of the window design: caption, tag, Click and double click.
// Enter, Return and Space on the focused button click it, as on the original till.
class roCommand : public QPushButton {
    Q_OBJECT

public:
    explicit roCommand(const QString& objectName, const QString& caption = {},
                       QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

signals:
    void Click();
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_tag;
};
