#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace shell {

// The logos of the logo area, drawn at the given size: the service's own and those of the
// two client schemes.
QPixmap serviceLogo(QSize size);
// The service's emblem alone, as the window's icon.
QIcon serviceIcon();
QPixmap firstClientLogo(QSize size);
QPixmap secondClientLogo(QSize size);

}  // namespace shell
