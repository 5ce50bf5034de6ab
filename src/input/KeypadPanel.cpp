/*
 * Builds the keypad out of clickable labels and turns their clicks into the one signal keyPressed.
 * The constructor walks the layout table, whose order gives each key its place in the grid, while
 * the index stored with it names the key in the signal. Place and index are independent, so
 * reordering the table moves keys without changing what a receiver gets for a caption.
 */
#include "input/KeypadPanel.h"

#include <array>

#include "ui/ClickableLabel.h"

namespace input {

namespace {

struct KeyPlace {
    int index;
    const char* caption;
};

// Row by row from the top, left to right.
constexpr std::array<KeyPlace, KeypadPanel::kKeys> keyLayout{{{7, "7"},
                                                              {8, "8"},
                                                              {9, "9"},
                                                              {4, "4"},
                                                              {5, "5"},
                                                              {6, "6"},
                                                              {1, "1"},
                                                              {2, "2"},
                                                              {3, "3"},
                                                              {0, "00"},
                                                              {10, "0"},
                                                              {11, "C"}}};

// The pitch exceeds the size by 50, the gap between keys. The last key ends at 120 + 2 * 1800 +
// 1750 = 5470 across and 7270 down, inside the panel's 5745 by 7395.
constexpr int keySize = 1750;
constexpr int keyPitch = 1800;
constexpr int keyOrigin = 120;

}  // namespace

KeypadPanel::KeypadPanel(QWidget* parent)
    : ui::Panel(QStringLiteral("KeypadPanel"), 5745, 7395, parent) {
    for (int position = 0; position < static_cast<int>(keyLayout.size()); ++position) {
        const KeyPlace& key = keyLayout[position];
        // Position 10, the key "0", lands in row 3 and column 1, with its corner at 1920, 5520.
        const int row = position / 3;
        const int column = position % 3;
        ui::ClickableLabel* label = addLabel(
            QStringLiteral("keypadKeys_%1").arg(key.index), QString::fromLatin1(key.caption),
            {keyOrigin + column * keyPitch, keyOrigin + row * keyPitch, keySize, keySize}, true,
            24);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setWordWrap(false);
        // A quick second tap arrives as a double click; it types the key again.
        connect(label, &ui::ClickableLabel::activated, this,
                [this, index = key.index] { emit keyPressed(index); });
        connect(label, &ui::ClickableLabel::doubleClicked, this,
                [this, index = key.index] { emit keyPressed(index); });
    }
}

}  // namespace input
