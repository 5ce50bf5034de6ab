#include "settings/MachineSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

#include "platform/FileAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/TokenProtection.h"

namespace MachineSettings {

namespace {

// The key's default value has no name in the registry; here it gets one no real value uses.
QString valueKey(const QString& path, const QString& name) {
    QString group = path;
    group.replace(u'\\', u'/');
    return group + u'/' + (name.isEmpty() ? QStringLiteral("(default)") : name);
}

QString groupOf(const QString& path) {
    QString group = path;
    return group.replace(u'\\', u'/');
}

std::unique_ptr<QSettings> openStore(const QString& file) {
    auto store = std::make_unique<QSettings>(file, QSettings::IniFormat);
    store->setFallbacksEnabled(false);
    return store;
}

// Prepares the store for a change; false when there is no store or it cannot be created.
// The till users (the folder's group) read the machine-wide values, only the owner (root)
// changes them, other users see nothing: the file is made, or restricted, before any value is
// written to it, and a change keeps its rights.
bool prepareStore(const QString& file) {
    return !file.isEmpty() &&
           platform::makeFolder(QFileInfo(file).absolutePath(), platform::Sharing::GroupReads) &&
           platform::makeFile(file, platform::Sharing::GroupReads);
}

}  // namespace

QString storeFile(const platform::SettingsLocations& where, Scope /*root*/) {
    if (where.systemConfigDirs.isEmpty()) {
        return {};
    }
    return where.systemConfigDirs.first() + QStringLiteral("/Vendaria/machine.ini");
}

void createKey(const platform::SettingsLocations& where, Scope root, const QString& /*path*/) {
    prepareStore(storeFile(where, root));
}

void deleteKey(const platform::SettingsLocations& where, Scope root, const QString& path) {
    const QString file = storeFile(where, root);
    if (file.isEmpty() || !QFile::exists(file) || !prepareStore(file)) {
        return;
    }
    const auto store = openStore(file);
    store->remove(groupOf(path));
    store->sync();
}

bool hasValues(const platform::SettingsLocations& where, Scope root, const QString& path) {
    const QString file = storeFile(where, root);
    if (file.isEmpty()) {
        return false;
    }
    const auto store = openStore(file);
    store->beginGroup(groupOf(path));
    return !store->allKeys().isEmpty();
}

KeyState keyState(const platform::SettingsLocations& where, Scope root, const QString& path) {
    if (platform::readability(storeFile(where, root)) == platform::Readability::Unreadable) {
        return KeyState::Unreadable;
    }
    return hasValues(where, root, path) ? KeyState::HasValues : KeyState::Empty;
}

QString readValue(const platform::SettingsLocations& where, Scope root, const QString& path,
                  const QString& name, const QString& defaultValue) {
    const QString file = storeFile(where, root);
    if (file.isEmpty()) {
        return defaultValue;
    }
    const QVariant value = openStore(file)->value(valueKey(path, name));
    if (value.typeId() != QMetaType::QString) {
        return defaultValue;  // absent, or not a string value
    }
    QString text = value.toString();
    text.truncate(text.indexOf(QChar(u'\0')) < 0 ? text.size() : text.indexOf(QChar(u'\0')));
    if (settings::isProtectedKey(name)) {
        return settings::TokenProtection(where).unprotect(text, settings::ProtectionScope::Machine);
    }
    return text;
}

void writeValue(const platform::SettingsLocations& where, Scope root, const QString& path,
                const QString& name, const QString& text) {
    const QString file = storeFile(where, root);
    QString stored = text;
    if (settings::isProtectedKey(name) && !text.isEmpty()) {
        const auto protectedText =
            settings::TokenProtection(where).protect(text, settings::ProtectionScope::Machine);
        if (!protectedText) {
            return;
        }
        stored = *protectedText;
    }
    if (!prepareStore(file)) {
        return;
    }
    const auto store = openStore(file);
    store->setValue(valueKey(path, name), stored);
    store->sync();
}

}  // namespace MachineSettings
