/*
 * Builds the text of the about box and shows it through a prompt together with the generated
 * version constants. Because the text is made in a function of its own, it can be produced for any
 * version without a dialog.
 */
#include "shell/AboutBox.h"

#include <QStringList>

#include "generated/Version.h"
#include "platform/Prompt.h"

namespace shell {

QString aboutText(ProgramVersion version, bool withSettingsHint) {
    QStringList lines{
        QStringLiteral("Vendaria Retailer App") + QString(39, QLatin1Char(' ')) +
            QStringLiteral("Ver. %1.%2.%3")
                .arg(version.major)
                .arg(version.minor)
                .arg(version.revision),
        QString(),
        QStringLiteral("Vendaria Gutscheinsysteme GmbH"),
        QStringLiteral("Musterstraße 1"),
        QStringLiteral("12345 Musterstadt"),
        QString(),
        QStringLiteral("Telefon: 01234 567890"),
        QStringLiteral("E-Mail: info@vendaria.example"),
    };
    if (withSettingsHint) {
        // The empty entry puts a blank line between the contact data and the hint.
        lines << QString() << QStringLiteral("Für das Einstellungsfenster [Strg] + [E] drücken.");
        return lines.join(QStringLiteral("\r\n"));
    }
    // Without the hint the text ends in CR LF; with it there is no trailing line break.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void showAboutBox(platform::Prompt& prompt, bool withSettingsHint) {
    const ProgramVersion version{Version::major, Version::minor, Version::revision};
    prompt.information(aboutText(version, withSettingsHint), QStringLiteral("Info"));
}

}  // namespace shell
