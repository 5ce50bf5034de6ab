#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Where the terminal keeps its configuration. The program builds this once from the
// environment; tests point it at folders of their own. Every store derives its file paths
// from this value on each access, so nothing is cached.
struct SettingsLocations {
    // The user's private config folder ($XDG_CONFIG_HOME, default ~/.config).
    QString userConfigDir;
    // The machine's config folders ($XDG_CONFIG_DIRS, default /etc/xdg), in lookup order.
    // The first one holds the machine-wide settings.
    QStringList systemConfigDirs;
    // File holding the id of this machine (/etc/machine-id).
    QString machineIdFile;

    // The locations the XDG environment variables name, with their documented defaults.
    static SettingsLocations fromEnvironment();
};

}  // namespace platform
