#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <utility>

#include "platform/SettingsLocations.h"

namespace settings {

// The installation config Vendaria/terminal.conf, written by an installer or an
// administrator and only read here: the first file found in the user config dir, then in
// each system config dir. It is read on every call (read() once for several values); a
// missing file or key gives the built-in default. Format: INI sections and key=value lines, names
// compared without regard to case, lines starting with ";" or "#" and a ";" or "#" after a blank
// are comments, a value in double quotes is taken literally.
//
// [Service]  url11, url12, url14 (base URL per system code, see systemCodes), apikey, cafile
// [Paths]    data (machine-wide data folder, default /var/lib/vendaria), journal_days (days the
//            booking journal's files stay, default 400)
// [Serial]   COM1 .. COM16 (device of each port, default /dev/ttyS(n-1))
class InstallationConfig {
public:
    // The values of the file as read at one moment, for several look-ups from one read.
    class Snapshot {
    public:
        // The values of a text in the file's format (the file's bytes read as UTF-8).
        static Snapshot fromText(QString content) { return Snapshot(std::move(content)); }

        QString serviceUrl(const QString& systemCode) const;
        QString apiKey() const;
        QString caFile() const;
        // The value of key in section [Service]; "" without one.
        QString serviceValue(QStringView key) const;
        QString dataFolder() const;
        int journalDays() const;
        QString serialDevice(int port) const;

    private:
        friend class InstallationConfig;
        explicit Snapshot(QString content);

        // Parts of m_content, which every copy of the snapshot shares unchanged.
        struct Entry {
            QStringView section;
            QStringView key;
            QStringView value;
        };
        QString value(QStringView section, QStringView key) const;

        QString m_content;
        QList<Entry> m_entries;
    };

    explicit InstallationConfig(platform::SettingsLocations locations);

    // Reads the file now.
    Snapshot read() const;
    // Reads the machine-wide file now: the first one found in the system config dirs, whatever
    // the user config dir holds. For what a user may not decide for the whole machine.
    Snapshot readMachineWide() const;

    // The file in use, or "" when there is none.
    QString filePath() const;
    // The machine-wide file, or "" when there is none.
    QString machineWideFilePath() const;

    // Base URL of a known system code (systemCodes), "" for any other code.
    QString serviceUrl(const QString& systemCode) const;
    // API key to use when the per-user setting "apikey" is absent; "" without one.
    QString apiKey() const;
    // PEM file of CAs trusted in addition to the system's; "" without one.
    QString caFile() const;
    // Machine-wide data folder (request log).
    QString dataFolder() const;
    // Days the booking journal's files stay: a whole number from 1 to kMaxJournalDays, else
    // the default.
    int journalDays() const;
    // Device file of serial port number port (1-based).
    QString serialDevice(int port) const;

    static QString defaultDataFolder() { return QStringLiteral("/var/lib/vendaria"); }
    static constexpr int kDefaultJournalDays = 400;
    static constexpr int kMaxJournalDays = 36500;

private:
    platform::SettingsLocations m_locations;
};

}  // namespace settings
