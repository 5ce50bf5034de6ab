#pragma once

#include <QPixmap>
#include <QSize>

namespace shell {

// The logos of the logo area, drawn at the given size: the service's own and those of the
// two client schemes.
QPixmap serviceLogo(QSize size);
QPixmap firstClientLogo(QSize size);
QPixmap secondClientLogo(QSize size);

}  // namespace shell
