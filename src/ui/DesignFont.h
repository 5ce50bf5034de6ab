#pragma once

#include <QFont>

namespace ui {

// The type face of the window design, Segoe UI at 9 points, for the main window, its dialog
// and message boxes. Where the system lacks it, Open Sans (Debian package fonts-open-sans)
// stands in: a humanist face of close proportions, for which every control is sized. The
// size is fixed so that a desktop's own font size cannot cut a caption.
QFont designFont();

}  // namespace ui
