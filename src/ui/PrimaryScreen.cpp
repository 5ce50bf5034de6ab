/*
 * Reads the full height of the primary screen, or 0 when there is none.
 */
#include "ui/PrimaryScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

int PrimaryScreen::heightPixels() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

}  // namespace ui
