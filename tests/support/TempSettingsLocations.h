#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "platform/SettingsLocations.h"

// A private set of config folders for one test: a user config folder, two system config
// folders and a machine-id file, all below one temporary folder that is removed afterwards.
class TempSettingsLocations {
public:
    TempSettingsLocations() {
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("home/.config"));
        root.mkpath(QStringLiteral("xdg1"));
        root.mkpath(QStringLiteral("xdg2"));
        m_where.userConfigDir = root.filePath(QStringLiteral("home/.config"));
        m_where.systemConfigDirs = {root.filePath(QStringLiteral("xdg1")),
                                    root.filePath(QStringLiteral("xdg2"))};
        m_where.machineIdFile = root.filePath(QStringLiteral("machine-id"));
        setMachineId("0123456789abcdef0123456789abcdef");
    }

    const platform::SettingsLocations& where() const { return m_where; }
    platform::SettingsLocations& where() { return m_where; }
    QString root() const { return m_root.path(); }

    // The same machine seen by another user: own config folder, shared system folders.
    platform::SettingsLocations otherUser(const QString& name) const {
        platform::SettingsLocations other = m_where;
        other.userConfigDir =
            m_root.path() + QStringLiteral("/") + name + QStringLiteral("/.config");
        QDir().mkpath(other.userConfigDir);
        return other;
    }

    void setMachineId(const QByteArray& id) const {
        QFile file(m_where.machineIdFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(id + "\n");
        }
    }

    // Writes Vendaria/terminal.conf below folder.
    static void writeTerminalConf(const QString& folder, const QByteArray& content) {
        QDir().mkpath(folder + QStringLiteral("/Vendaria"));
        QFile file(folder + QStringLiteral("/Vendaria/terminal.conf"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(content);
        }
    }

    // Every regular file below the temporary folder.
    QStringList allFiles() const {
        QStringList files;
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

private:
    QTemporaryDir m_root;
    platform::SettingsLocations m_where;
};
