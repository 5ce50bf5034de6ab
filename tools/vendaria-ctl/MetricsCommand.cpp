#include "vendaria-ctl/MetricsCommand.h"

#include <QFileInfo>
#include <algorithm>

#include "generated/Version.h"
#include "journal/Journal.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "service/RequestLog.h"
#include "service/ServiceStack.h"
#include "settings/InstallationConfig.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SystemCodes.h"
#include "vendaria-ctl/ExpositionText.h"
#include "vendaria-ctl/QuietPrompt.h"

namespace ctl {

namespace {

using Outcome = journal::JournalBooking::Outcome;
using Label = ExpositionText::Label;

const QString kOutputOption = QStringLiteral("--output");
const QString kCheckServiceOption = QStringLiteral("--check-service");
const QString kGauge = QStringLiteral("gauge");

// The label values: a small fixed set, whatever the journal holds.
const QStringList kActions = {QStringLiteral("sale"), QStringLiteral("redemption"),
                              QStringLiteral("unknown")};
constexpr Outcome kOutcomes[] = {Outcome::Booked, Outcome::Uncertain, Outcome::Refused,
                                 Outcome::Unfinished};

QString outcomeLabel(Outcome outcome) {
    switch (outcome) {
        case Outcome::Booked:
            return QStringLiteral("booked");
        case Outcome::Uncertain:
            return QStringLiteral("uncertain");
        case Outcome::Refused:
            return QStringLiteral("refused");
        case Outcome::Unfinished:
            break;
    }
    return QStringLiteral("unfinished");
}

QString actionLabel(const QString& action) {
    return action == journal::kSale || action == journal::kRedemption ? action
                                                                      : QStringLiteral("unknown");
}

QString number(qint64 value) {
    return QString::number(value);
}

QString seconds(const QDateTime& time) {
    return number(time.toSecsSinceEpoch());
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString machineValue(const platform::SettingsLocations& locations, const QString& name) {
    return settings::trimSpaces(MachineSettings::readValue(
        locations, MachineSettings::Scope::LocalMachine, settings::kMachineSection, name, {}));
}

void addIdentity(ExpositionText& text, const TillFigures& figures) {
    text.metric(QStringLiteral("vendaria_build_info"), kGauge,
                QStringLiteral("The installed terminal's version and the system code of the "
                               "machine's enrolment (\"none\" without one); always 1."));
    text.sample(
        {{QStringLiteral("version"), figures.version}, {QStringLiteral("system"), figures.system}},
        QStringLiteral("1"));
    text.metric(QStringLiteral("vendaria_enrolled"), kGauge,
                QStringLiteral("1 when the machine holds a readable device enrolment, else 0."));
    text.sample(flag(figures.enrolled));
}

void addToday(ExpositionText& text, const journal::JournalReport& today) {
    text.metric(QStringLiteral("vendaria_bookings_today"), kGauge,
                QStringLiteral("Today's bookings in the booking journal by action and outcome; "
                               "0 again after local midnight."));
    for (const QString& action : kActions) {
        for (const Outcome outcome : kOutcomes) {
            const auto count = std::count_if(today.bookings.begin(), today.bookings.end(),
                                             [&](const journal::JournalBooking& booking) {
                                                 return booking.outcome == outcome &&
                                                        actionLabel(booking.action) == action;
                                             });
            text.sample({{QStringLiteral("action"), action},
                         {QStringLiteral("outcome"), outcomeLabel(outcome)}},
                        number(count));
        }
    }
    text.metric(QStringLiteral("vendaria_booked_amount_today_euros"), kGauge,
                QStringLiteral("Today's booked amount by action, in Euro."));
    text.sample({{QStringLiteral("action"), journal::kSale}}, today.totals.soldSum.toString());
    text.sample({{QStringLiteral("action"), journal::kRedemption}},
                today.totals.redeemedSum.toString());
}

void addRecentDays(ExpositionText& text, const journal::JournalReport& days) {
    QList<QDateTime> uncertain;
    QDateTime latest;
    for (const journal::JournalBooking& booking : days.bookings) {
        if (booking.outcome == Outcome::Uncertain) {
            uncertain.append(booking.time);
        }
        if (booking.time.isValid() && (!latest.isValid() || booking.time > latest)) {
            latest = booking.time;
        }
    }
    const QString period =
        QStringLiteral("of the last %1 days (today included)").arg(kMetricsJournalDays);
    text.metric(QStringLiteral("vendaria_uncertain_bookings"), kGauge,
                QStringLiteral("Uncertain bookings %1: sent to the service without an answer; "
                               "whether it stored them is not known.")
                    .arg(period));
    text.sample(number(uncertain.size()));
    if (!uncertain.isEmpty()) {
        text.metric(QStringLiteral("vendaria_oldest_uncertain_booking_timestamp_seconds"), kGauge,
                    QStringLiteral("Time of the oldest uncertain booking %1.").arg(period));
        text.sample(seconds(*std::min_element(uncertain.begin(), uncertain.end())));
    }
    if (latest.isValid()) {
        text.metric(
            QStringLiteral("vendaria_last_booking_timestamp_seconds"), kGauge,
            QStringLiteral("Time of the latest booking %1, whatever its outcome.").arg(period));
        text.sample(seconds(latest));
    }
    text.metric(QStringLiteral("vendaria_journal_unreadable_files"), kGauge,
                QStringLiteral("Journal files %1 that exist but cannot be read.").arg(period));
    text.sample(number(days.failures.size()));
}

void addTime(ExpositionText& text, const QString& name, const QDateTime& time,
             const QString& help) {
    if (time.isValid()) {
        text.metric(name, kGauge, help);
        text.sample(seconds(time));
    }
}

void addCheck(ExpositionText& text, const QString& name,
              const std::optional<service::RecordedStatus::Check>& check, const QString& what) {
    if (check) {
        addTime(text, name + QStringLiteral("_timestamp_seconds"), check->time,
                QStringLiteral("Time of the terminal's latest %1.").arg(what));
        text.metric(name + QStringLiteral("_success"), kGauge,
                    QStringLiteral("1 when the terminal's latest %1 succeeded, 0 when it failed.")
                        .arg(what));
        text.sample(flag(check->ok));
    }
}

void addStatus(ExpositionText& text, const service::RecordedStatus& status) {
    addTime(text, QStringLiteral("vendaria_last_service_answer_timestamp_seconds"),
            status.serviceAnswer,
            QStringLiteral("Time of the latest request of the terminal that the voucher service "
                           "answered."));
    addTime(text, QStringLiteral("vendaria_last_keepalive_timestamp_seconds"), status.keepAlive,
            QStringLiteral("Time of the terminal's latest keep-alive tick (recorded at least "
                           "every 30 s while it runs)."));
    addCheck(text, QStringLiteral("vendaria_last_journal_write"), status.journalWrite,
             QStringLiteral("write of a booking journal line"));
    addCheck(text, QStringLiteral("vendaria_last_printer_check"), status.printerCheck,
             QStringLiteral("printer check (at start-up or of a receipt printed)"));
}

void addDeviceCheck(ExpositionText& text, const DeviceCheck& check) {
    text.metric(QStringLiteral("vendaria_device_check_success"), kGauge,
                QStringLiteral("1 when the voucher service confirmed this device just now, "
                               "else 0."));
    text.sample(flag(check.confirmed));
    text.metric(QStringLiteral("vendaria_device_check_duration_seconds"), kGauge,
                QStringLiteral("How long the device check took."));
    text.sample(QString::number(check.seconds, 'f', 3));
}

}  // namespace

bool isMetrics(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.front() == QLatin1String("metrics");
}

std::optional<MetricsRequest> parseMetrics(const QStringList& arguments) {
    if (!isMetrics(arguments)) {
        return std::nullopt;
    }
    MetricsRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == kCheckServiceOption && !request.checkService) {
            request.checkService = true;
        } else if (argument == kOutputOption && request.outputFile.isEmpty() &&
                   i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty()) {
            request.outputFile = arguments.at(++i);
        } else {
            return std::nullopt;
        }
    }
    return request;
}

DeviceCheck checkDevice(const platform::SettingsLocations& locations, const QString& programFolder,
                        const platform::Clock& clock, platform::ProcessRunner& runner) {
    service::HttpLimits limits;
    limits.connectTimeoutSeconds = kDeviceCheckSeconds;
    limits.stallSeconds = kDeviceCheckSeconds;
    limits.deadlineSeconds = kDeviceCheckSeconds;
    limits.operationSeconds = kDeviceCheckSeconds;
    QuietPrompt prompt;
    service::ServiceStack stack(locations, programFolder, prompt, runner,
                                service::StackSeams{&clock, limits});
    const std::chrono::milliseconds start = clock.steadyTime();
    const bool confirmed = stack.api().deviceCheck();
    return {confirmed, double((clock.steadyTime() - start).count()) / 1000.0};
}

TillFigures gatherFigures(const MetricsSources& sources, bool checkService) {
    // The installation config, read once for the figures.
    const QString dataFolder = settings::InstallationConfig(sources.locations).read().dataFolder();
    const QString journalFolder = journal::journalFolder(dataFolder);
    const QDate today = sources.clock.currentLocalDateTime().date();
    TillFigures figures;
    figures.version = QString::fromLatin1(Version::text);
    const QString system = machineValue(sources.locations, settings::Key::system);
    figures.system = settings::findSystemCode(system) != nullptr ? system : QStringLiteral("none");
    figures.enrolled = !machineValue(sources.locations, settings::Key::token).isEmpty();
    figures.today = journal::readJournal(journalFolder, today, today);
    figures.recentDays =
        journal::readJournal(journalFolder, today.addDays(1 - kMetricsJournalDays), today);
    figures.status = service::TerminalStatus::read(service::TerminalStatus::filePath(dataFolder));
    const QFileInfo log(service::RequestLog::fileIn(dataFolder));
    figures.requestLogBytes = log.isFile() ? log.size() : 0;
    if (checkService && sources.checkDevice) {
        figures.deviceCheck = sources.checkDevice();
    }
    return figures;
}

QByteArray formatMetrics(const TillFigures& figures) {
    ExpositionText text;
    addIdentity(text, figures);
    addToday(text, figures.today);
    addRecentDays(text, figures.recentDays);
    addStatus(text, figures.status);
    text.metric(QStringLiteral("vendaria_request_log_size_bytes"), kGauge,
                QStringLiteral("Size of the request log VendariaLog.txt; 0 when there is none."));
    text.sample(number(figures.requestLogBytes));
    if (figures.deviceCheck) {
        addDeviceCheck(text, *figures.deviceCheck);
    }
    return text.bytes();
}

MetricsOutput runMetrics(const MetricsRequest& request, const MetricsSources& sources) {
    MetricsOutput output;
    const QByteArray text = formatMetrics(gatherFigures(sources, request.checkService));
    if (request.outputFile.isEmpty()) {
        output.out = text;
    } else if (!platform::replaceFile(request.outputFile, text, platform::Sharing::EveryoneReads)) {
        output.err =
            QStringLiteral("Die Datei %1 kann nicht geschrieben werden.\n").arg(request.outputFile);
        output.exitCode = 1;
    }
    return output;
}

}  // namespace ctl
