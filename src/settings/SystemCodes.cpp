#include "settings/SystemCodes.h"

namespace settings {

const QList<SystemCode>& systemCodes() {
    static const QList<SystemCode> table = {
        {.code = QStringLiteral("11"),
         .windowTitle = QStringLiteral("Vendaria Gutschein"),
         .connectBrand = QString(),
         .logo = Logo::Service,
         .logoPlace = {90, 150, 5610, 2640},
         .serviceUrlKey = QStringLiteral("url11"),
         .defaultServiceUrl = QStringLiteral("https://demo.vendaria.example/api/")},
        {.code = QStringLiteral("12"),
         .windowTitle = QStringLiteral("Brakfeld-Aktiv Gutschein"),
         .connectBrand = QStringLiteral("Brakfeld Aktiv"),
         .logo = Logo::FirstClient,
         .logoPlace = {120, 120, 5175, 2775},
         .serviceUrlKey = QStringLiteral("url12"),
         .defaultServiceUrl = QStringLiteral("https://client12.vendaria.example/api/")},
        // The trailing blank is part of the brand: the connecting text then reads with two
        // blanks before "Portal".
        {.code = QStringLiteral("14"),
         .windowTitle = QStringLiteral("waLDERSCHATZ Gutschein"),
         .connectBrand = QStringLiteral("waLDERSCHATZ "),
         .logo = Logo::SecondClient,
         .logoPlace = {60, 150, 5610, 2640},
         .serviceUrlKey = QStringLiteral("url14"),
         .defaultServiceUrl = QStringLiteral("https://client14.vendaria.example/api/")},
    };
    return table;
}

const SystemCode* findSystemCode(QStringView code) {
    for (const SystemCode& entry : systemCodes()) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace settings
