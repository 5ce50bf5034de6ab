#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "journal/JournalReport.h"
#include "platform/SettingsLocations.h"
#include "service/TerminalStatus.h"

namespace platform {
class Clock;
class ProcessRunner;
}  // namespace platform

// vendaria-ctl metrics: the till's figures for a monitoring system, in the Prometheus text
// exposition format, for node_exporter's textfile collector. It only reads: the booking journal
// of the last days, the terminal's status file, the machine-wide enrolment and the size of the
// request log. It makes no service call unless asked (--check-service).
namespace ctl {

struct MetricsRequest {
    QString outputFile;  // "": standard output
    bool checkService = false;
};

// Whether the arguments (without the program name) are a metrics command, valid or not.
bool isMetrics(const QStringList& arguments);

// metrics [--output FILE] [--check-service]; nullopt for anything else.
std::optional<MetricsRequest> parseMetrics(const QStringList& arguments);

// What the service said to the device check of --check-service.
struct DeviceCheck {
    bool confirmed = false;
    double seconds = 0;
};

// The device check against the service of the enrolment of the user who runs it (the
// per-user store, as vendaria-ctl check has it), ended after kDeviceCheckSeconds however the
// service answers. Nothing is written but what the request log and the hashing tool write.
inline constexpr long kDeviceCheckSeconds = 10;
DeviceCheck checkDevice(const platform::SettingsLocations& locations, const QString& programFolder,
                        const platform::Clock& clock, platform::ProcessRunner& runner);

// What the figures are taken from.
struct MetricsSources {
    platform::SettingsLocations locations;
    const platform::Clock& clock;
    // Runs the device check; called only with --check-service.
    std::function<DeviceCheck()> checkDevice;
};

// The days back to today (today included) whose journal files hold the uncertain bookings and
// the latest booking.
inline constexpr int kMetricsJournalDays = 7;

// What is published, gathered from the sources.
struct TillFigures {
    QString version;
    QString system;  // the enrolment's system code when it is a known one, else "none"
    bool enrolled = false;
    journal::JournalReport today;       // the journal of today alone, as the day report has it
    journal::JournalReport recentDays;  // the last kMetricsJournalDays days
    service::RecordedStatus status;
    qint64 requestLogBytes = 0;
    std::optional<DeviceCheck> deviceCheck;
};

TillFigures gatherFigures(const MetricsSources& sources, bool checkService);

// The figures in the text exposition format: HELP and TYPE of each metric, names prefixed
// vendaria_, times in seconds since 1970, amounts in Euro. A metric of which nothing is known
// (no uncertain booking, nothing recorded yet) is left out.
QByteArray formatMetrics(const TillFigures& figures);

struct MetricsOutput {
    QByteArray out;  // standard output
    QString err;     // standard error
    int exitCode = 0;
};

// The figures on standard output, or in the output file, replaced as a whole (readable by
// everyone, as the collector runs as a user of its own): exit code 1 when it cannot be written.
MetricsOutput runMetrics(const MetricsRequest& request, const MetricsSources& sources);

}  // namespace ctl
