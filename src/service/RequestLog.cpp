#include "RequestLog.h"

#include <QDir>
#include <QFile>

#include "InstallationConfig.h"
#include "SettingsKeys.h"
#include "UserSettings.h"
#include "Windows1252.h"

namespace service {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kIndentedBreak = kLineBreak + QString(20, u' ');

QString entryText(const QDateTime& now, const QString& text) {
    QString entry = settings::TrimSpaces(text);
    entry.replace(kLineBreak, kIndentedBreak);
    return now.toString(u"yyyy-MM-dd H:mm:ss ") + entry + kLineBreak;
}

}  // namespace

RequestLog::RequestLog(platform::SettingsLocations locations, const platform::Clock& clock)
    : m_locations(std::move(locations)), m_clock(clock) {}

QString RequestLog::filePath() const {
    return settings::InstallationConfig(m_locations).dataFolder() +
           QStringLiteral("/VendariaLog.txt");
}

void RequestLog::WriteLog(const QString& text) const {
    const settings::UserSettings user(m_locations);
    if (settings::TrimSpaces(user.read(settings::Key::log)) == u"0") {
        return;
    }
    const QString file = filePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile log(file);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    log.write(Windows1252::encode(entryText(m_clock.currentLocalDateTime(), text)));
    log.close();
}

}  // namespace service
