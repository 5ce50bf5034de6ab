#include "service/RequestLog.h"

#include <QFileInfo>

#include "platform/FileAccess.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "transport/Windows1252.h"

namespace service {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kIndentedBreak = kLineBreak + QString(20, u' ');
constexpr QStringView kTimeFormat = u"yyyy-MM-dd H:mm:ss ";

// Appends a value >= 0 in decimal, with leading zeros up to minDigits.
void appendNumber(QString& text, int value, int minDigits) {
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 || count < minDigits);
    while (count > 0) {
        text += QChar(digits[--count]);
    }
}

// The time stamp in kTimeFormat, written out directly for the years it covers with four digits.
QString timeStamp(const QDateTime& now) {
    const QDate date = now.date();
    if (!now.isValid() || date.year() < 0 || date.year() > 9999) {
        return now.toString(kTimeFormat);
    }
    const QTime time = now.time();
    const struct {
        int value;
        int digits;
        char16_t after;
    } parts[] = {{date.year(), 4, u'-'}, {date.month(), 2, u'-'},  {date.day(), 2, u' '},
                 {time.hour(), 1, u':'}, {time.minute(), 2, u':'}, {time.second(), 2, u' '}};
    QString text;
    text.reserve(kTimeFormat.size());
    for (const auto& part : parts) {
        appendNumber(text, part.value, part.digits);
        text += QChar(part.after);
    }
    return text;
}

QString entryText(const QDateTime& now, const QString& text) {
    QString entry = settings::trimSpaces(text);
    entry.replace(kLineBreak, kIndentedBreak);
    return timeStamp(now) + entry + kLineBreak;
}

bool appendOrRotate(const QString& file, const QByteArray& bytes) {
    return platform::appendToRotatedFile(file, bytes, platform::Sharing::GroupWrites,
                                         RequestLog::kRotateAt);
}

// Every till user of the data folder's group appends to the log (0660), whatever the umask.
// The data folder is created only when the file cannot be opened without it, shared with its
// group like the folder the package makes (0770, set-group-id when its parent is).
void appendTo(const QString& file, const QByteArray& bytes) {
    if (appendOrRotate(file, bytes)) {
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir() &&
        platform::makeFolder(folder, platform::Sharing::GroupWrites)) {
        appendOrRotate(file, bytes);
    }
}

}  // namespace

void RequestLog::Target::write(const QString& text) const {
    write({text});
}

void RequestLog::Target::write(std::initializer_list<QString> entries) const {
    if (!isOn()) {
        return;
    }
    const QDateTime now = m_clock->currentLocalDateTime();
    QString text;
    for (const QString& entry : entries) {
        text += entryText(now, entry);
    }
    appendTo(m_file, Windows1252::encode(text));
}

RequestLog::RequestLog(platform::SettingsLocations locations, const platform::Clock& clock)
    : m_locations(std::move(locations)), m_clock(clock) {}

QString RequestLog::filePath() const {
    return fileIn(settings::InstallationConfig(m_locations).dataFolder());
}

RequestLog::Target RequestLog::target() const {
    const QString logSetting = settings::UserSettings(m_locations).read(settings::Key::log);
    if (!settings::flagIsOn(settings::Key::log, logSetting)) {
        return {};
    }
    return target(logSetting, settings::InstallationConfig(m_locations).read());
}

RequestLog::Target RequestLog::target(const QString& logSetting,
                                      const settings::InstallationConfig::Snapshot& config) const {
    if (!settings::flagIsOn(settings::Key::log, logSetting)) {
        return {};
    }
    return Target(fileIn(config.dataFolder()), m_clock);
}

QString RequestLog::fileIn(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/VendariaLog.txt");
}

QString RequestLog::rotationProblem(const QString& logFile) {
    const QFileInfo older(logFile + QStringLiteral(".1"));
    if (older.exists() && !older.isSymLink() && !older.isFile()) {
        return QStringLiteral(
                   "%1 ist keine Datei: %2 kann nicht dorthin gewechselt werden und "
                   "wächst über %3 MiB hinaus (bis %4 MiB, danach gehen Einträge "
                   "verloren)")
            .arg(older.filePath(), QFileInfo(logFile).fileName())
            .arg(kRotateAt / (1024 * 1024))
            .arg(2 * kRotateAt / (1024 * 1024));
    }
    if (QFileInfo(logFile).size() > kRotateAt) {
        return QStringLiteral(
                   "%1 ist größer als %2 MiB: es konnte nicht nach %3 gewechselt "
                   "werden (ein anderer Prozess hält die Datei gesperrt oder der "
                   "Ordner erlaubt kein Umbenennen)")
            .arg(logFile)
            .arg(kRotateAt / (1024 * 1024))
            .arg(older.fileName());
    }
    return {};
}

void RequestLog::writeLog(const QString& text) const {
    target().write(text);
}

}  // namespace service
