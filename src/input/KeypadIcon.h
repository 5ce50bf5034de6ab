#pragma once

#include <QColor>
#include <QIcon>

namespace input {

// The keypad buttons' icon: a grid of three by four keys, the clear key at the bottom right
// in the service's green. It is drawn anew for every size and pixel ratio asked for, on whole
// pixels and without blending, so it stays sharp at any button size.
QIcon keypadIcon();

// The colours the icon is drawn with, per mode: the keys' face, their outline, the clear key.
struct KeypadIconColours {
    QColor face;
    QColor outline;
    QColor clearKey;
};
KeypadIconColours keypadIconColours(QIcon::Mode mode);

}  // namespace input
