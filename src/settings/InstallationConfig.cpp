#include "settings/InstallationConfig.h"

#include <QStringList>
#include <QStringTokenizer>
#include <algorithm>

#include "platform/FileAccess.h"
#include "settings/SystemCodes.h"

namespace settings {

namespace {

const QString kFileName = QStringLiteral("/Vendaria/terminal.conf");

// The value part of a key=value line: a double-quoted value literally, otherwise up to a
// comment that starts with ";" or "#" after a blank.
QStringView valueText(QStringView raw) {
    const QStringView value = raw.trimmed();
    if (value.startsWith(u'"')) {
        const qsizetype close = value.indexOf(u'"', 1);
        return value.sliced(1, (close < 0 ? value.size() : close) - 1);
    }
    for (qsizetype i = 1; i < raw.size(); ++i) {
        if ((raw[i] == u';' || raw[i] == u'#') && (raw[i - 1] == u' ' || raw[i - 1] == u'\t')) {
            return raw.first(i).trimmed();
        }
    }
    return value;
}

// Names compared without regard to case (a case-folded UTF-16 unit keeps its length).
bool sameName(QStringView a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(QStringView line) {
    return line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#');
}

// The config file in the first of the folders that has one.
QString firstFileIn(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString candidate = folder + kFileName;
        if (!folder.isEmpty() && platform::isRegularFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

InstallationConfig::InstallationConfig(platform::SettingsLocations locations)
    : m_locations(std::move(locations)) {}

QString InstallationConfig::filePath() const {
    return firstFileIn(QStringList{m_locations.userConfigDir} + m_locations.systemConfigDirs);
}

QString InstallationConfig::machineWideFilePath() const {
    return firstFileIn(m_locations.systemConfigDirs);
}

InstallationConfig::Snapshot InstallationConfig::read() const {
    return Snapshot(QString::fromUtf8(platform::readWholeFile(filePath())));
}

InstallationConfig::Snapshot InstallationConfig::readMachineWide() const {
    return Snapshot(QString::fromUtf8(platform::readWholeFile(machineWideFilePath())));
}

QString InstallationConfig::serviceUrl(const QString& systemCode) const {
    return read().serviceUrl(systemCode);
}

QString InstallationConfig::apiKey() const {
    return read().apiKey();
}

QString InstallationConfig::caFile() const {
    return read().caFile();
}

QString InstallationConfig::dataFolder() const {
    return read().dataFolder();
}

int InstallationConfig::journalDays() const {
    return read().journalDays();
}

QString InstallationConfig::serialDevice(int port) const {
    return read().serialDevice(port);
}

// The key=value lines of the file's text with the section each stands in.
InstallationConfig::Snapshot::Snapshot(QString content) : m_content(std::move(content)) {
    QStringView current;
    for (const QStringView rawLine : qTokenize(m_content, u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (isComment(line)) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.sliced(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0) {
            m_entries.append(
                {current, line.first(equals).trimmed(), valueText(line.sliced(equals + 1))});
        }
    }
}

// A key given twice: the last one counts.
QString InstallationConfig::Snapshot::value(QStringView section, QStringView key) const {
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry) {
        if (sameName(entry->key, key) && sameName(entry->section, section)) {
            return entry->value.toString();
        }
    }
    return {};
}

QString InstallationConfig::Snapshot::serviceUrl(const QString& systemCode) const {
    const SystemCode* known = findSystemCode(systemCode);
    if (known == nullptr) {
        return {};
    }
    QString url = serviceValue(known->serviceUrlKey);
    if (url.isEmpty()) {
        return known->defaultServiceUrl;
    }
    if (!url.endsWith(u'/')) {
        url += u'/';
    }
    return url;
}

QString InstallationConfig::Snapshot::apiKey() const {
    return serviceValue(u"apikey");
}

QString InstallationConfig::Snapshot::serviceValue(QStringView key) const {
    return value(u"Service", key);
}

QString InstallationConfig::Snapshot::caFile() const {
    return value(QStringLiteral("Service"), QStringLiteral("cafile"));
}

QString InstallationConfig::Snapshot::dataFolder() const {
    const QString folder = value(QStringLiteral("Paths"), QStringLiteral("data"));
    return folder.isEmpty() ? defaultDataFolder() : folder;
}

int InstallationConfig::Snapshot::journalDays() const {
    const QString text = value(QStringLiteral("Paths"), QStringLiteral("journal_days"));
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    bool converted = false;
    const int days = digitsOnly ? text.toInt(&converted) : 0;
    return converted && days >= 1 && days <= kMaxJournalDays ? days : kDefaultJournalDays;
}

QString InstallationConfig::Snapshot::serialDevice(int port) const {
    if (port < 1) {
        return {};
    }
    const QString device =
        value(QStringLiteral("Serial"), QStringLiteral("COM") + QString::number(port));
    return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(port - 1) : device;
}

}  // namespace settings
