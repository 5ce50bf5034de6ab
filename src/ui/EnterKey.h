#pragma once

class QAbstractButton;
class QKeyEvent;

namespace ui {

// Return, or the numeric keypad's Enter (which Qt reports as Key_Enter with the keypad
// modifier), with any modifiers.
bool isEnterKey(const QKeyEvent& key);

// Return or the keypad's Enter as a cashier presses it: no Shift, Ctrl, Alt or Meta.
bool isPlainEnterKey(const QKeyEvent& key);

// A press of Return or the keypad's Enter that the keyboard repeats while the key is held
// down. Enter acts on its first press only: a repeat never presses a button or answers a box.
bool isHeldEnterRepeat(const QKeyEvent& key);

// Return or the keypad's Enter, pressed plainly while button (or a box that stands for it) has
// the focus, clicks the button unless it is a repeat of the held key. True when the key was
// such an Enter; it is then taken either way.
bool clickOnEnter(const QKeyEvent& key, QAbstractButton& button);

}  // namespace ui
