#include "platform/SettingsLocations.h"

#include <QDir>
#include <QFile>

namespace platform {

namespace {

// An XDG variable counts only when it holds an absolute path.
QStringList absolutePaths(const QString& list) {
    QStringList result;
    for (const QString& entry : list.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry)) {
            result.append(QDir::cleanPath(entry));
        }
    }
    return result;
}

}  // namespace

SettingsLocations SettingsLocations::fromEnvironment() {
    SettingsLocations where;
    const QStringList home = absolutePaths(qEnvironmentVariable("XDG_CONFIG_HOME"));
    where.userConfigDir =
        home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home.first();
    where.systemConfigDirs = absolutePaths(qEnvironmentVariable("XDG_CONFIG_DIRS"));
    if (where.systemConfigDirs.isEmpty()) {
        where.systemConfigDirs = {QStringLiteral("/etc/xdg")};
    }
    where.machineIdFile = QStringLiteral("/etc/machine-id");
    if (!QFile::exists(where.machineIdFile)) {
        where.machineIdFile = QStringLiteral("/var/lib/dbus/machine-id");
    }
    return where;
}

}  // namespace platform
