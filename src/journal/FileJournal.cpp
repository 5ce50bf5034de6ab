/*
 * Turns each booking step into one line of JSON and appends it to the file of the current local
 * day. Both record and recordWritten go through writeLine, which takes the time from the clock and
 * the folder and system code from place, then hands the finished bytes to the platform functions.
 * A failure comes back as a German text, with an empty string for success, and m_failed lets only
 * the first one reach the callback.
 */
#include "journal/FileJournal.h"

#include <QDateTime>

#include "generated/Version.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "settings/InstallationConfig.h"
#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "transport/JsonWriter.h"

namespace journal {

// The clock is kept by reference and must outlive the journal; the locations are copied.
FileJournal::FileJournal(const platform::SettingsLocations& locations, const platform::Clock& clock,
                         QString program, std::function<void(const QString&)> onFailure)
    : m_locations(locations),
      m_clock(clock),
      m_program(std::move(program)),
      m_onFailure(std::move(onFailure)) {}

QByteArray FileJournal::line(const JsonObject& step, const QDateTime& time, const QString& system,
                             const QString& program) {
    JsonObject line;
    // Qt's ISO format leaves the offset out for a plain local time, so the time is first converted
    // to one with a fixed offset.
    line.add(journal::kTime, time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate));
    line.add(journal::kSystem, system);
    line.add(journal::kVersion, QString::fromLatin1(Version::text));
    line.add(journal::kProgram, program);
    for (const JsonObject::Member& member : step) {
        line.add(member.key, member.value);
    }
    return JSON::writeJson(JsonValue(line)).toUtf8() + '\n';
}

const FileJournal::Place& FileJournal::place() {
    if (!m_place) {
        const settings::UserSettings store(m_locations);
        m_place = Place{
            journal::journalFolder(settings::InstallationConfig(m_locations).read().dataFolder()),
            settings::trimSpaces(settings::TerminalSettings::read(store).system)};
    }
    return *m_place;
}

QString FileJournal::writeLine(const JsonObject& step) {
    // Read once for both the file name and the line, so a step recorded around midnight lands in
    // the file of the day its time shows.
    const QDateTime now = m_clock.currentLocalDateTime();
    const Place& where = place();
    const QString name = now.date().toString(Qt::ISODate) + QStringLiteral(".jsonl");
    const bool written =
        platform::makeFolder(where.folder, platform::Sharing::GroupWrites) &&
        platform::appendLine(where.folder, name, line(step, now, where.system, m_program),
                             platform::Sharing::GroupWrites);
    return written ? QString() : failureText(where.folder + QLatin1Char('/') + name);
}

void FileJournal::record(const JsonObject& step) {
    recordWritten(step);
}

bool FileJournal::recordWritten(const JsonObject& step) {
    const QString failure = writeLine(step);
    if (!failure.isEmpty() && !m_failed) {
        // Set before the callback runs, so a step recorded from inside it could not call it again.
        // It is not reset, even when later lines succeed.
        m_failed = true;
        if (m_onFailure) {
            m_onFailure(failure);
        }
    }
    return failure.isEmpty();
}

QString FileJournal::failureTitle() {
    return QStringLiteral("Buchungsjournal");
}

QString FileJournal::failureText(const QString& file) {
    return QStringLiteral(
               "Die Buchungen werden nicht im Journal festgehalten: die Datei %1 kann nicht "
               "geschrieben werden (kein Ordner, keine Rechte oder keine gewöhnliche "
               "Datei).\r\n\r\n"
               "Die Buchungen selbst sind davon nicht betroffen. Bitte verständigen Sie Ihren "
               "Administrator.")
        .arg(file);
}

}  // namespace journal
