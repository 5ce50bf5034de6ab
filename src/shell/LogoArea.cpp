#include "shell/LogoArea.h"

#include <QPixmap>

#include "shell/LogoImages.h"
#include "ui/Twips.h"
#include "ui/roLabel.h"

namespace shell {

namespace {

struct LogoPlace {
    int index;
    int left;
    int top;
    int width;
    int height;
    bool visible;
    QPixmap (*draw)(QSize);
};

constexpr LogoPlace kLogos[] = {
    {0, 120, 120, 5610, 2640, true, &serviceLogo},
    {11, 90, 150, 5610, 2640, false, &serviceLogo},
    {12, 120, 120, 5175, 2775, false, &firstClientLogo},
    {14, 60, 150, 5610, 2640, false, &secondClientLogo},
};

}  // namespace

LogoArea::LogoArea(QWidget* window, std::function<void()> onDoubleClick) {
    for (const LogoPlace& place : kLogos) {
        auto* logo = new ui::roLabel(QStringLiteral("Picture1_%1").arg(place.index), {}, window);
        const QRect rect = twips::rect(place.left, place.top, place.width, place.height);
        logo->setGeometry(rect);
        logo->setPixmap(place.draw(rect.size()));
        logo->setVisible(place.visible);
        QObject::connect(logo, &ui::roLabel::DblClick, logo, onDoubleClick);
        m_logos.insert(place.index, logo);
    }
}

bool LogoArea::setLogoVisible(int index, bool visible) {
    ui::roLabel* logo = m_logos.value(index, nullptr);
    if (logo == nullptr) {
        return false;
    }
    logo->setVisible(visible);
    return true;
}

int logoIndexOf(const QString& systemCode) {
    QString compact = systemCode;
    compact.remove(QLatin1Char(' '));
    qsizetype end = 0;
    if (end < compact.size() &&
        (compact[end] == QLatin1Char('-') || compact[end] == QLatin1Char('+'))) {
        ++end;
    }
    while (end < compact.size() && compact[end] >= QLatin1Char('0') &&
           compact[end] <= QLatin1Char('9')) {
        ++end;
    }
    bool ok = false;
    const int value = compact.left(end).toInt(&ok);
    return ok ? value : 0;
}

}  // namespace shell
