#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "ui/Panel.h"

class QLineEdit;

namespace panels {

// A row of code boxes on a panel: four that take the input, each holding one group of the
// code and passing the focus on when its group is full, then a hidden fifth one that takes
// what does not fit (the card number panel's scanned address, the employee code's extra
// characters). A complete code is cleared when the first box takes the focus again. The card
// number and employee code panels are both built from it.
class BoxRow : public QObject {
    Q_OBJECT

public:
    static constexpr int kInputBoxes = 4;
    // The hidden fifth box.
    static constexpr int kExtraBox = kInputBoxes;

    // Where the boxes go and what they are called: name_0 to name_4; the accessible names are
    // accessibleName with the box's number 1 to 4, and extraAccessibleName.
    struct Design {
        QString name;
        QString accessibleName;
        QString extraAccessibleName;
        ui::Panel::Box first;
        // From the left of one input box to the left of the next.
        int pitch;
        ui::Panel::Box extra;
        // Characters in a full box.
        qsizetype groupLength;
    };
    // Creates one text box on the panel (its named box at its design place).
    using AddBox = std::function<QLineEdit*(const QString& name, ui::Panel::Box box)>;

    BoxRow(const Design& design, const AddBox& addBox, QObject* parent);

    // Where the focus goes when the last input box is full.
    void setFocusAfterLast(QWidget* control) { m_afterLast = control; }

    QLineEdit* box(int index) const { return m_boxes[index]; }
    // The box's place in the row, -1 when it is none of them.
    int indexOf(const QObject* box) const;
    bool holds(const QWidget* box) const { return indexOf(box) >= 0; }

    // The texts of the four input boxes, joined.
    QString joinedText() const;
    // Empties the four input boxes; the fifth keeps its text.
    void clear();
    // The first of the four boxes that is not full yet, else the last one.
    void focusFirstToFill();

signals:
    // A key was released in input box index, after its blanks were trimmed and before the
    // focus moves on from a full box.
    void keyReleasedIn(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onKeyReleased(int index);
    void onFocusIn(int index);

    std::array<QLineEdit*, kInputBoxes + 1> m_boxes{};
    qsizetype m_groupLength;
    QWidget* m_afterLast = nullptr;
};

}  // namespace panels
