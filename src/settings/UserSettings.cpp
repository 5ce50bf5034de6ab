#include "settings/UserSettings.h"

#include <QSettings>
#include <QStringList>
#include <memory>

#include "platform/FileAccess.h"
#include "settings/InstallationConfig.h"
#include "settings/SettingsKeys.h"
#include "settings/TokenProtection.h"

namespace settings {

namespace {

const QString kSection = QStringLiteral("RetailerApp");

QString storeFolder(const platform::SettingsLocations& where) {
    return where.userConfigDir + QStringLiteral("/Vendaria");
}

std::unique_ptr<QSettings> openSection(const QString& file) {
    auto store = std::make_unique<QSettings>(file, QSettings::IniFormat);
    store->setFallbacksEnabled(false);
    store->beginGroup(kSection);
    return store;
}

// A hand-edited value with a comma reads as a list; it is meant as one text.
QString asText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

}  // namespace

UserSettings::UserSettings(platform::SettingsLocations locations)
    : m_locations(std::move(locations)) {}

QString UserSettings::filePath() const {
    return storeFolder(m_locations) + QStringLiteral("/Vendaria.ini");
}

QString UserSettings::defaultOf(const QString& key) const {
    const Setting* setting = findSetting(key);
    if (setting == nullptr) {
        return {};
    }
    if (setting->installationFallback) {
        const QString configured = InstallationConfig(m_locations).read().serviceValue(key);
        if (!configured.isEmpty()) {
            return configured;
        }
    }
    return setting->defaultValue;
}

QString UserSettings::read(const QString& key) const {
    return read(key, defaultOf(key));
}

bool UserSettings::readFlag(const QString& key) const {
    return flagIsOn(key, read(key));
}

QString UserSettings::read(const QString& key, const QString& defaultValue) const {
    return valueIn(*openSection(filePath()), key, defaultValue);
}

bool UserSettings::contains(const QString& key) const {
    return openSection(filePath())->contains(key);
}

QStringList UserSettings::readEach(const QStringList& keys) const {
    return Reader(*this).readEach(keys);
}

UserSettings::Reader::Reader(const UserSettings& store) : m_locations(store.m_locations) {}
UserSettings::Reader::~Reader() = default;
UserSettings::Reader::Reader(Reader&&) noexcept = default;
UserSettings::Reader& UserSettings::Reader::operator=(Reader&&) noexcept = default;

// The open handle, brought up to date with the file.
const QSettings& UserSettings::Reader::current() {
    if (m_handle) {
        m_handle->sync();
    } else {
        m_handle = openSection(UserSettings(m_locations).filePath());
    }
    return *m_handle;
}

QStringList UserSettings::Reader::readEach(const QStringList& keys) {
    const UserSettings store(m_locations);
    const QSettings& handle = current();
    QStringList values;
    values.reserve(keys.size());
    for (const QString& key : keys) {
        values.append(store.valueIn(handle, key, store.defaultOf(key)));
    }
    return values;
}

QString UserSettings::valueIn(const QSettings& store, const QString& key,
                              const QString& defaultValue) const {
    if (!store.contains(key)) {
        return defaultValue;
    }
    const QString stored = asText(store.value(key));
    if (isProtectedKey(key)) {
        return TokenProtection(m_locations).unprotect(stored, ProtectionScope::User);
    }
    return stored;
}

void UserSettings::write(const QString& key, const QString& text) const {
    QString stored = text;
    if (isProtectedKey(key) && !text.isEmpty()) {
        const auto protectedText =
            TokenProtection(m_locations).protect(text, ProtectionScope::User);
        if (!protectedText) {
            return;
        }
        stored = *protectedText;
    }
    if (!platform::makePrivateFolder(storeFolder(m_locations)) ||
        !platform::makeFile(filePath(), platform::Sharing::OwnerOnly)) {
        return;
    }
    const auto store = openSection(filePath());
    store->setValue(key, stored);
    store->sync();
    platform::makeFile(filePath(), platform::Sharing::OwnerOnly);
}

bool UserSettings::remove(const QString& key) const {
    const auto store = openSection(filePath());
    if (!store->contains(key)) {
        return false;
    }
    store->remove(key);
    store->sync();
    return store->status() == QSettings::NoError;
}

}  // namespace settings
