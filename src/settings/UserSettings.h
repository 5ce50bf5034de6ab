#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/SettingsLocations.h"

class QSettings;

namespace settings {

// The per-user settings store: section "RetailerApp" of the INI file
// <user config dir>/Vendaria/Vendaria.ini, private to the user (file 0600, folder 0700).
// Every call opens the file anew, so a change by another instance is seen at once.
// The device token is written in protected form (user scope) and read back as plain text;
// a token stored in plain form is read unchanged; every other key is stored as it is.
class UserSettings {
public:
    // Reads the store again and again through one handle that stays open. Each readEach
    // first checks the file for a change as a new opening does, so it sees every change
    // a UserSettings read would; it only saves setting up a handle per read. One thread only.
    class Reader {
    public:
        explicit Reader(const UserSettings& store);
        ~Reader();
        Reader(Reader&&) noexcept;
        Reader& operator=(Reader&&) noexcept;

        // read(key) of each key in order.
        QStringList readEach(const QStringList& keys);

    private:
        const QSettings& current();

        platform::SettingsLocations m_locations;
        std::unique_ptr<QSettings> m_handle;
    };

    explicit UserSettings(platform::SettingsLocations locations);

    // The stored text, or the key's default when the key is absent (see defaultOf).
    QString read(const QString& key) const;
    // The stored text, or defaultValue when the key is absent.
    QString read(const QString& key, const QString& defaultValue) const;
    // Whether the flag of this name is on, by its rule in the table of settings (flagIsOn).
    bool readFlag(const QString& key) const;
    // read(key) of each key in order, from one opening of the file.
    QStringList readEach(const QStringList& keys) const;
    // Whether the store holds the key, readable or not.
    bool contains(const QString& key) const;
    // Creates or replaces the value. A token that cannot be protected is not written.
    void write(const QString& key, const QString& text) const;
    // Removes the value; false when it was absent or the store cannot be changed.
    bool remove(const QString& key) const;

    // The default of a key from the table of settings (allSettings): for "apikey" the
    // installation config's value when it has one; "" for a key the table does not hold.
    QString defaultOf(const QString& key) const;
    QString filePath() const;

private:
    QString valueIn(const QSettings& store, const QString& key, const QString& defaultValue) const;

    platform::SettingsLocations m_locations;
};

}  // namespace settings
