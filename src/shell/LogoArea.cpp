/*
 * Creates the picture labels above the panels and switches them on and off by index. The
 * constructor sends each logo through add(), which draws the picture, connects the double click
 * and files the label in a map. setLogoVisible() changes one label and leaves the others as they
 * are, so showing one logo hides no other. logoIndexOf() gives the key under which a system code's
 * logo is filed and looked up.
 */
#include "shell/LogoArea.h"

#include <QPixmap>

#include "settings/SystemCodes.h"
#include "shell/LogoImages.h"
#include "ui/ClickableLabel.h"
#include "ui/Twips.h"

namespace shell {

namespace {

// The default logo, shown until the start-up has seen a known system code.
constexpr settings::LogoPlace kDefaultPlace = {120, 120, 5610, 2640};

QPixmap drawLogo(settings::Logo logo, QSize size) {
    switch (logo) {
        case settings::Logo::FirstClient:
            return firstClientLogo(size);
        case settings::Logo::SecondClient:
            return secondClientLogo(size);
        case settings::Logo::Service:
            break;
    }
    return serviceLogo(size);
}

// What a screen reader says for the picture: the name its wordmark shows.
QString logoName(settings::Logo logo) {
    switch (logo) {
        case settings::Logo::FirstClient:
            return QStringLiteral("Logo Brakfeld Aktiv");
        case settings::Logo::SecondClient:
            return QStringLiteral("Logo waLDERSCHATZ");
        case settings::Logo::Service:
            break;
    }
    return QStringLiteral("Logo Vendaria");
}

}  // namespace

LogoArea::LogoArea(QWidget* window, std::function<void()> onDoubleClick) {
    add(window, 0, settings::Logo::Service, kDefaultPlace, onDoubleClick).setVisible(true);
    for (const settings::SystemCode& system : settings::systemCodes()) {
        add(window, logoIndexOf(system.code), system.logo, system.logoPlace, onDoubleClick)
            .setVisible(false);
    }
}

ui::ClickableLabel& LogoArea::add(QWidget* window, int index, settings::Logo logo,
                                  const settings::LogoPlace& place,
                                  const std::function<void()>& onDoubleClick) {
    auto* label = new ui::ClickableLabel(QStringLiteral("Picture1_%1").arg(index), {}, window);
    // Converted to pixels first, so that the picture is drawn at the label's own size and needs no
    // scaling.
    const QRect rect = twips::rect(place.left, place.top, place.width, place.height);
    label->setGeometry(rect);
    label->setPixmap(drawLogo(logo, rect.size()));
    label->setAccessibleName(logoName(logo));
    QObject::connect(label, &ui::ClickableLabel::doubleClicked, label, onDoubleClick);
    // The window owns the label as its parent; the map only points to it.
    m_logos.insert(index, label);
    return *label;
}

bool LogoArea::setLogoVisible(int index, bool visible) {
    ui::ClickableLabel* logo = m_logos.value(index, nullptr);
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
    // Stays false when there are no digits, as for "-", and when the number does not fit an int;
    // both give 0. A code "1 2a" is cut to "12" and gives 12.
    bool ok = false;
    const int value = compact.left(end).toInt(&ok);
    return ok ? value : 0;
}

}  // namespace shell
