#include "InstallationConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace settings {

namespace {

const QString kFileName = QStringLiteral("/Vendaria/terminal.conf");

// The value part of a key=value line: a double-quoted value literally, otherwise up to a
// comment that starts with ";" or "#" after a blank.
QString valueText(QStringView raw) {
    const QStringView value = raw.trimmed();
    if (value.startsWith(u'"')) {
        const qsizetype close = value.indexOf(u'"', 1);
        return value.sliced(1, (close < 0 ? value.size() : close) - 1).toString();
    }
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if ((raw[i] == u';' || raw[i] == u'#') && (raw[i - 1] == u' ' || raw[i - 1] == u'\t')) {
            return raw.first(i).trimmed().toString();
        }
    }
    return value.toString();
}

bool isComment(QStringView line) {
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

// The value of section/key in the file's text; a key given twice: the last one counts.
QString lookUp(const QString& content, const QString& section, const QString& key) {
    QString current;
    QString found;
    for (const QString& rawLine : content.split(u'\n')) {
        const QStringView line = QStringView(rawLine).trimmed();
        if (isComment(line)) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.sliced(1, line.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && current.compare(section, Qt::CaseInsensitive) == 0 &&
            line.first(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            found = valueText(line.sliced(equals + 1));
        }
    }
    return found;
}

}  // namespace

InstallationConfig::InstallationConfig(platform::SettingsLocations locations)
    : m_locations(std::move(locations)) {}

QString InstallationConfig::filePath() const {
    QStringList folders{m_locations.userConfigDir};
    folders += m_locations.systemConfigDirs;
    for (const QString& folder : folders) {
        const QString candidate = folder + kFileName;
        if (!folder.isEmpty() && QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return {};
}

QString InstallationConfig::value(const QString& section, const QString& key) const {
    QFile file(filePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return lookUp(QString::fromUtf8(file.readAll()), section, key);
}

QString InstallationConfig::defaultServiceUrl(const QString& systemCode) {
    if (systemCode == u"11") {
        return QStringLiteral("https://demo.vendaria.example/api/");
    }
    if (systemCode == u"12") {
        return QStringLiteral("https://client12.vendaria.example/api/");
    }
    if (systemCode == u"14") {
        return QStringLiteral("https://client14.vendaria.example/api/");
    }
    return {};
}

QString InstallationConfig::serviceUrl(const QString& systemCode) const {
    const QString builtIn = defaultServiceUrl(systemCode);
    if (builtIn.isEmpty()) {
        return {};
    }
    QString url = value(QStringLiteral("Service"), QStringLiteral("url") + systemCode);
    if (url.isEmpty()) {
        return builtIn;
    }
    if (!url.endsWith(u'/')) {
        url += u'/';
    }
    return url;
}

QString InstallationConfig::apiKey() const {
    return value(QStringLiteral("Service"), QStringLiteral("apikey"));
}

QString InstallationConfig::caFile() const {
    return value(QStringLiteral("Service"), QStringLiteral("cafile"));
}

QString InstallationConfig::dataFolder() const {
    const QString folder = value(QStringLiteral("Paths"), QStringLiteral("data"));
    return folder.isEmpty() ? defaultDataFolder() : folder;
}

QString InstallationConfig::serialDevice(int port) const {
    if (port < 1) {
        return {};
    }
    const QString device =
        value(QStringLiteral("Serial"), QStringLiteral("COM") + QString::number(port));
    return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : device;
}

}  // namespace settings
