#include "service/TerminalStatus.h"

#include <QFileInfo>

#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "settings/InstallationConfig.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

namespace service {

namespace {

const QString kServiceAnswer = QStringLiteral("serviceAnswer");
const QString kKeepAlive = QStringLiteral("keepAlive");
const QString kJournalWrite = QStringLiteral("journalWrite");
const QString kJournalWriteTime = QStringLiteral("journalWriteTime");
const QString kPrinterCheck = QStringLiteral("printerCheck");
const QString kPrinterCheckTime = QStringLiteral("printerCheckTime");

const QString kWritten = QStringLiteral("written");
const QString kOk = QStringLiteral("ok");
const QString kFailed = QStringLiteral("failed");

QString timeText(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QDateTime timeOf(const JsonObject& object, const QString& key) {
    const JsonValue& value = object.value(key);
    return value.isText() ? QDateTime::fromString(value.toText(), Qt::ISODate) : QDateTime();
}

void addTime(JsonObject& object, const QString& key, const QDateTime& time) {
    if (time.isValid()) {
        object.add(key, timeText(time));
    }
}

void addCheck(JsonObject& object, const QString& key, const QString& timeKey,
              const std::optional<RecordedStatus::Check>& check, const QString& okText) {
    if (check && check->time.isValid()) {
        object.add(key, check->ok ? okText : kFailed);
        object.add(timeKey, timeText(check->time));
    }
}

// A check the file records with a known outcome and a valid time; else none.
std::optional<RecordedStatus::Check> checkOf(const JsonObject& object, const QString& key,
                                             const QString& timeKey, const QString& okText) {
    const JsonValue& outcome = object.value(key);
    const QDateTime time = timeOf(object, timeKey);
    if (!outcome.isText() || !time.isValid() ||
        (outcome.toText() != okText && outcome.toText() != kFailed)) {
        return std::nullopt;
    }
    return RecordedStatus::Check{time, outcome.toText() == okText};
}

}  // namespace

TerminalStatus::TerminalStatus(platform::SettingsLocations locations, const platform::Clock& clock)
    : m_locations(std::move(locations)), m_clock(clock), m_status(read(currentFile())) {}

void TerminalStatus::serviceAnswered() {
    m_status.serviceAnswer = m_clock.currentLocalDateTime();
    save();
}

void TerminalStatus::keepAliveTicked() {
    m_status.keepAlive = m_clock.currentLocalDateTime();
    const std::chrono::milliseconds now = m_clock.steadyTime();
    if (!m_keepAliveWritten || now - *m_keepAliveWritten >= kKeepAliveWriteInterval) {
        save();
    }
}

void TerminalStatus::journalWritten(bool ok) {
    m_status.journalWrite = RecordedStatus::Check{m_clock.currentLocalDateTime(), ok};
    save();
}

void TerminalStatus::printerChecked(bool ok) {
    m_status.printerCheck = RecordedStatus::Check{m_clock.currentLocalDateTime(), ok};
    save();
}

QString TerminalStatus::filePath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/status.json");
}

RecordedStatus TerminalStatus::read(const QString& file) {
    return parse(platform::readWholeFile(file));
}

QByteArray TerminalStatus::format(const RecordedStatus& status) {
    JsonObject object;
    addTime(object, kServiceAnswer, status.serviceAnswer);
    addTime(object, kKeepAlive, status.keepAlive);
    addCheck(object, kJournalWrite, kJournalWriteTime, status.journalWrite, kWritten);
    addCheck(object, kPrinterCheck, kPrinterCheckTime, status.printerCheck, kOk);
    return JSON::writeJson(JsonValue(object)).toUtf8() + '\n';
}

RecordedStatus TerminalStatus::parse(const QByteArray& bytes) {
    const JsonValue value = JSON::parseJson(QString::fromUtf8(bytes));
    const JsonObject* object = value.asObject();
    if (object == nullptr || !JSON::parseErrors().isEmpty()) {
        return {};
    }
    RecordedStatus status;
    status.serviceAnswer = timeOf(*object, kServiceAnswer);
    status.keepAlive = timeOf(*object, kKeepAlive);
    status.journalWrite = checkOf(*object, kJournalWrite, kJournalWriteTime, kWritten);
    status.printerCheck = checkOf(*object, kPrinterCheck, kPrinterCheckTime, kOk);
    return status;
}

QString TerminalStatus::currentFile() const {
    return filePath(settings::InstallationConfig(m_locations).dataFolder());
}

// Where the run's first save put the file: the data folder is read once for the run, not
// again for every save.
const QString& TerminalStatus::savedFile() {
    if (!m_savedFile) {
        m_savedFile = currentFile();
    }
    return *m_savedFile;
}

// The data folder is made when missing, shared with its group as the request log makes it.
void TerminalStatus::save() {
    const QString file = savedFile();
    const QByteArray bytes = format(m_status);
    if (m_status.keepAlive.isValid()) {
        m_keepAliveWritten = m_clock.steadyTime();
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!platform::replaceFile(file, bytes, platform::Sharing::GroupWrites) &&
        !QFileInfo(folder).isDir() &&
        platform::makeFolder(folder, platform::Sharing::GroupWrites)) {
        platform::replaceFile(file, bytes, platform::Sharing::GroupWrites);
    }
}

}  // namespace service
