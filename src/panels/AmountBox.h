#pragma once

#include <QLineEdit>

namespace panels {

// A money box that works like a till: only digits count, each shifting in from the right with
// two decimals implied. Where the caret stands does not matter: every edit (a key, the numeric
// keypad, the touch keypad's keys, a paste) acts as at the end of the amount, so a digit is
// appended and Backspace takes away the last one; only a selection of the whole text is
// replaced, which starts the amount anew. It is in one of two states, shown by its text colour:
// the hint state (grey) shows an amount the program suggests and is left as it is; the entry
// state (the window-text colour) takes input and reformats every change.
class AmountBox : public QLineEdit {
    Q_OBJECT

public:
    explicit AmountBox(const QString& objectName, QWidget* parent = nullptr);

    bool isHint() const { return m_hint; }
    void setHint();
    void setEntry();
    // Gives the box the focus with the whole amount selected: a digit typed next starts anew.
    void focusWholeAmount();

signals:
    // Return or Enter was pressed in the box (not repeated by a held key).
    void enterPressed();
    // The box lost the focus.
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showState();
    bool isWholeTextSelected() const;
    void editAtTheEnd();

    bool m_hint = true;
};

// Grey (128, 128, 128) of the hint state.
QColor hintColour();

// The till rule, run on every change of the box's text: in the entry state the text becomes
// its digits read as cents ("0,00" without digits), the caret after the last character.
void reformatAmountEntry(AmountBox& box);

}  // namespace panels
