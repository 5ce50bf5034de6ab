#include "settings/GVUtilities.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

#include "settings/PrivateFiles.h"
#include "settings/SettingsKeys.h"
#include "settings/TokenProtection.h"

namespace GVUtilities {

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
bool prepareStore(const QString& file) {
    return !file.isEmpty() && settings::MakeSharedFolder(QFileInfo(file).absolutePath());
}

// Every user may read the machine-wide values; only the owner (root) may change them.
void shareReadOnly(const QString& file) {
    if (QFile::exists(file)) {
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
}

}  // namespace

QString RegStoreFile(const platform::SettingsLocations& where, RegRoot /*root*/) {
    if (where.systemConfigDirs.isEmpty()) {
        return {};
    }
    return where.systemConfigDirs.first() + QStringLiteral("/Vendaria/machine.ini");
}

void CreateRegKey(const platform::SettingsLocations& where, RegRoot root, const QString& /*path*/) {
    const QString file = RegStoreFile(where, root);
    if (!prepareStore(file)) {
        return;
    }
    QFile store(file);
    if (store.open(QIODevice::Append)) {
        store.close();
        shareReadOnly(file);
    }
}

void DeleteRegKey(const platform::SettingsLocations& where, RegRoot root, const QString& path) {
    const QString file = RegStoreFile(where, root);
    if (file.isEmpty() || !QFile::exists(file)) {
        return;
    }
    const auto store = openStore(file);
    store->remove(groupOf(path));
    store->sync();
}

QString ReadRegValue(const platform::SettingsLocations& where, RegRoot root, const QString& path,
                     const QString& name, const QString& defaultValue) {
    const QString file = RegStoreFile(where, root);
    if (file.isEmpty()) {
        return defaultValue;
    }
    const QVariant value = openStore(file)->value(valueKey(path, name));
    if (value.typeId() != QMetaType::QString) {
        return defaultValue;  // absent, or not a string value
    }
    QString text = value.toString();
    text.truncate(text.indexOf(QChar(u'\0')) < 0 ? text.size() : text.indexOf(QChar(u'\0')));
    if (settings::IsProtectedKey(name)) {
        return settings::TokenProtection(where).unprotect(text, settings::ProtectionScope::Machine);
    }
    return text;
}

void WriteRegValue(const platform::SettingsLocations& where, RegRoot root, const QString& path,
                   const QString& name, const QString& text) {
    const QString file = RegStoreFile(where, root);
    QString stored = text;
    if (settings::IsProtectedKey(name) && !text.isEmpty()) {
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
    shareReadOnly(file);
}

}  // namespace GVUtilities
