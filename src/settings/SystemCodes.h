#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace settings {

// The pictures a system code can show in the logo area.
enum class Logo { Service, FirstClient, SecondClient };

// Place of a logo in the window, in twips.
struct LogoPlace {
    int left;
    int top;
    int width;
    int height;
};

// One known system code (the "system" setting): the service it addresses and how the terminal
// presents itself for it. The table (systemCodes) is the one place where these are written down.
struct SystemCode {
    QString code;
    // The window title once the start-up has seen the code.
    QString windowTitle;
    // Replaces every "Vendaria" in the connecting text; "" leaves the text as it is.
    QString connectBrand;
    // The logo shown at the index of the code's numeric value, and its place.
    Logo logo;
    LogoPlace logoPlace;
    // The key of section [Service] of the installation config that names the base URL.
    QString serviceUrlKey;
    // The base URL when the installation config names none.
    QString defaultServiceUrl;
};

// The known system codes "11" (the demo system), "12" (the first client), "14" (the second).
const QList<SystemCode>& systemCodes();
// The entry of this code as stored (no trimming), nullptr for any other code.
const SystemCode* findSystemCode(QStringView code);

}  // namespace settings
