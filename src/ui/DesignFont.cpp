#include "ui/DesignFont.h"

#include <QStringList>

namespace ui {

QFont designFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Open Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(9);
    return font;
}

}  // namespace ui
