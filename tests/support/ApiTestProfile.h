#pragma once

// A terminal profile in a temporary folder for tests of the service client and its tools:
// per-user store, machine-wide store, installation config pointing at a simulator, machine id.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/SettingsLocations.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "transport/Windows1252.h"

namespace apitest {

class Profile {
public:
    // machineIdFile: the machine id the stored token is bound to; empty: one of the profile's
    // own. A profile shared with a tool of the terminal needs the system's.
    explicit Profile(const QString& machineIdFile = {}) {
        m_locations.userConfigDir = m_dir.filePath(QStringLiteral("user"));
        m_locations.systemConfigDirs = {m_dir.filePath(QStringLiteral("xdg"))};
        m_locations.machineIdFile = machineIdFile;
        QDir().mkpath(m_locations.userConfigDir);
        QDir().mkpath(m_locations.systemConfigDirs.front() + QStringLiteral("/Vendaria"));
        if (machineIdFile.isEmpty()) {
            m_locations.machineIdFile = m_dir.filePath(QStringLiteral("machine-id"));
            writeFile(m_locations.machineIdFile, "0123456789abcdef0123456789abcdef\n");
        }
    }

    const platform::SettingsLocations& locations() const { return m_locations; }
    QString root() const { return m_dir.path(); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }
    QString logFile() const { return dataFolder() + QStringLiteral("/VendariaLog.txt"); }

    // Installation config: every system code points at baseUrl.
    void configure(const QString& baseUrl, const QString& caFile, const QString& apiKey) const {
        QString text = QStringLiteral("[Service]\n");
        for (const char* code : {"11", "12", "14"}) {
            text += QStringLiteral("url%1=%2\n").arg(QLatin1String(code), baseUrl);
        }
        text += QStringLiteral("apikey=%1\ncafile=%2\n[Paths]\ndata=%3\n")
                    .arg(apiKey, caFile, dataFolder());
        writeFile(m_locations.systemConfigDirs.front() + QStringLiteral("/Vendaria/terminal.conf"),
                  text.toUtf8());
    }

    // Adds to the installation config: serial port COMport is the device.
    void mapSerialPort(int port, const QString& device) const {
        QFile file(m_locations.systemConfigDirs.front() +
                   QStringLiteral("/Vendaria/terminal.conf"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            file.write(QStringLiteral("[Serial]\nCOM%1=%2\n").arg(port).arg(device).toUtf8());
        }
    }

    settings::UserSettings settings() const { return settings::UserSettings(m_locations); }

    // Every system code at the simulator, and system "11" selected with an enrolled device.
    void enrol(const QString& baseUrl, const QString& caFile, const QString& apiKey,
               const QString& deviceToken) const {
        configure(baseUrl, caFile, apiKey);
        settings().write(settings::Key::system, QStringLiteral("11"));
        settings().write(settings::Key::token, deviceToken);
    }

    // The environment that makes a tool of the terminal use this profile.
    QStringList environment() const {
        return {QStringLiteral("XDG_CONFIG_HOME=") + m_locations.userConfigDir,
                QStringLiteral("XDG_CONFIG_DIRS=") + m_locations.systemConfigDirs.front()};
    }

    // The request log as entries, time stamps removed, continuation lines joined with "\n".
    QStringList logEntries() const {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        static const QRegularExpression stamp(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d{1,2}:\d\d:\d\d )"));
        const QString indent(20, u' ');
        QStringList entries;
        const QStringList lines = Windows1252::decode(file.readAll()).split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            const auto match = stamp.match(line);
            if (match.hasMatch()) {
                entries.append(line.mid(match.capturedLength()));
            } else if (line.startsWith(indent) && !entries.isEmpty()) {
                entries.last() += u'\n' + line.mid(indent.size());
            }
        }
        return entries;
    }

    QString logText() const {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? Windows1252::decode(file.readAll()) : QString();
    }

private:
    static void writeFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(content);
        }
    }

    QTemporaryDir m_dir;
    platform::SettingsLocations m_locations;
};

}  // namespace apitest
