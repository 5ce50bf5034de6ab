#pragma once

#include <QFrame>
#include <QString>

class QLineEdit;

namespace ui {

class Button;
class ClickableLabel;

// A panel of the main window: flat, borderless and white, with its design size in twips.
// The helpers create its controls at their design positions (twips, relative to the panel).
class Panel : public QFrame {
    Q_OBJECT

public:
    Panel(const QString& objectName, int widthTwips, int heightTwips, QWidget* parent = nullptr);

    int widthTwips() const { return m_widthTwips; }
    int heightTwips() const { return m_heightTwips; }

    // Puts the keyboard focus where this panel wants it when it is shown. The default leaves
    // the focus where it is.
    virtual void placeFocus() {}

    struct Box {
        int left;
        int top;
        int width;
        int height;
    };

protected:
    ClickableLabel* addLabel(const QString& name, const QString& caption, Box box,
                             bool bold = false, int pointSize = 0);
    Button* addButton(const QString& name, const QString& caption, Box box);
    QLineEdit* addTextBox(const QString& name, Box box);
    void place(QWidget* control, Box box);

private:
    int m_widthTwips;
    int m_heightTwips;
};

}  // namespace ui
