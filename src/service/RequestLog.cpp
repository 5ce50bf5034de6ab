#include "service/RequestLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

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
    QString entry = settings::TrimSpaces(text);
    entry.replace(kLineBreak, kIndentedBreak);
    return timeStamp(now) + entry + kLineBreak;
}

// Every till user of the data folder's group appends to the log, whatever the umask.
constexpr mode_t kLogMode = 0660;

// Never through a link, never blocking on a FIFO, never taking a terminal.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// The descriptor of a regular file, else closed and -1.
int regularFileOnly(int fd) {
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A new log file, made by this call alone, with the log's mode.
int createLogFile(const QByteArray& file) {
    const int fd = ::open(file.constData(), kAppendFlags | O_CREAT | O_EXCL, kLogMode);
    if (fd >= 0 && ::fchmod(fd, kLogMode) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The existing log, or a new one when there is none. A link, a FIFO, a device or a folder in
// its place is never written to.
int openForAppend(const QByteArray& file) {
    int fd = ::open(file.constData(), kAppendFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = createLogFile(file);
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(file.constData(), kAppendFlags);  // created by someone else meanwhile
        }
    }
    return regularFileOnly(fd);
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// The data folder is created only when the file cannot be opened without it.
void appendTo(const QByteArray& file, const QByteArray& bytes) {
    int fd = openForAppend(file);
    if (fd < 0 && QDir().mkpath(QFileInfo(QFile::decodeName(file)).absolutePath())) {
        fd = openForAppend(file);
    }
    if (fd < 0) {
        return;
    }
    writeAll(fd, bytes);
    ::close(fd);
}

QString logFileIn(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/VendariaLog.txt");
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

bool RequestLog::isSwitchedOn(const QString& logSetting) {
    return settings::TrimSpaces(logSetting) != u"0";
}

QString RequestLog::filePath() const {
    return logFileIn(settings::InstallationConfig(m_locations).dataFolder());
}

RequestLog::Target RequestLog::target() const {
    const QString logSetting = settings::UserSettings(m_locations).read(settings::Key::log);
    if (!isSwitchedOn(logSetting)) {
        return {};
    }
    return target(logSetting, settings::InstallationConfig(m_locations).read());
}

RequestLog::Target RequestLog::target(const QString& logSetting,
                                      const settings::InstallationConfig::Snapshot& config) const {
    if (!isSwitchedOn(logSetting)) {
        return {};
    }
    return Target(QFile::encodeName(logFileIn(config.dataFolder())), m_clock);
}

void RequestLog::WriteLog(const QString& text) const {
    target().write(text);
}

}  // namespace service
