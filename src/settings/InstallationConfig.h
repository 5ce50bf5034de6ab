#pragma once

#include <QString>

#include "SettingsLocations.h"

namespace settings {

// The installation config Vendaria/terminal.conf, written by an installer or an
// administrator and only read here: the first file found in the user config dir, then in
// each system config dir. It is parsed on every call; a missing file or key gives the
// built-in default. Format: INI sections and key=value lines, names compared without
// regard to case, lines starting with ";" or "#" and a ";" or "#" after a blank are comments,
// a value in double quotes is taken literally.
//
// [Service]  url11, url12, url14 (base URL per system code), apikey, cafile
// [Paths]    data (machine-wide data folder, default /var/lib/vendaria)
// [Serial]   COM1 .. COM16 (device of each port, default /dev/ttyS(n-1))
class InstallationConfig {
public:
    explicit InstallationConfig(platform::SettingsLocations locations);

    // The file in use, or "" when there is none.
    QString filePath() const;

    // Base URL of a system code ("11", "12", "14"), "" for any other code.
    QString serviceUrl(const QString& systemCode) const;
    // API key to use when the per-user setting "apikey" is absent; "" without one.
    QString apiKey() const;
    // PEM file of CAs trusted in addition to the system's; "" without one.
    QString caFile() const;
    // Machine-wide data folder (request log).
    QString dataFolder() const;
    // Device file of serial port number port (1-based).
    QString serialDevice(int port) const;

    static QString defaultServiceUrl(const QString& systemCode);
    static QString defaultDataFolder() { return QStringLiteral("/var/lib/vendaria"); }

private:
    QString value(const QString& section, const QString& key) const;

    platform::SettingsLocations m_locations;
};

}  // namespace settings
