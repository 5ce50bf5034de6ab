#include <QUrl>
#include <algorithm>
#include <optional>

#include "platform/Clock.h"
#include "service/AnswerText.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SystemCodes.h"
#include "transport/Http.h"
#include "transport/JsonValue.h"
#include "vendaria-ctl/DoctorChecks.h"

namespace ctl::doctor {

namespace {

using Outcome = Http::Probe::Outcome;

QString registerAgain() {
    return QStringLiteral(
        "das Gerät neu registrieren: vendaria-ctl register GERÄTEKENNUNG oder im Terminal");
}

// A URL as it may be shown: without user name and password.
QString shownUrl(const QString& url) {
    return QUrl(url).toDisplayString(QUrl::RemoveUserInfo);
}

// "5 min 3 s" of a number of seconds.
QString durationText(qint64 seconds) {
    if (seconds < 60) {
        return QStringLiteral("%1 s").arg(seconds);
    }
    if (seconds < 3600) {
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    }
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

// The systems to check: each one whose URL the config names, and the enrolled one.
QList<const settings::SystemCode*> systemsToCheck(const Examination& e) {
    const QString enrolled = e.chosen.system;
    QList<const settings::SystemCode*> systems;
    for (const settings::SystemCode& code : settings::systemCodes()) {
        if (!e.snapshot.serviceValue(code.serviceUrlKey).isEmpty() || code.code == enrolled) {
            systems.append(&code);
        }
    }
    return systems;
}

Http::Options probeOptions(const Examination& e) {
    Http::Options options;
    options.caFile = e.snapshot.caFile();
    options.connectTimeoutSeconds = 15;
    options.stallSeconds = 15;
    options.deadlineSeconds = 30;
    options.maxAnswerBytes = 1024 * 1024;
    return options;
}

Finding probeService(Examination& e, const QString& check, const QString& system,
                     const QString& url) {
    const Http::Probe probe = Http::probeUrl(url, probeOptions(e));
    const QString shown = shownUrl(url);
    const QString host = QUrl(url).host();
    const QString detail =
        probe.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(probe.detail);
    switch (probe.outcome) {
        case Outcome::Answered:
            if (probe.httpStatus >= 500) {
                return fault(check,
                             QStringLiteral("%1: der Dienst meldet einen Fehler (HTTP %2)")
                                 .arg(shown)
                                 .arg(probe.httpStatus),
                             QStringLiteral("später erneut prüfen; hält es an, den Betreiber "
                                            "des Dienstes verständigen"));
            }
            e.reached.append({system, probe.serverDate, e.services.clock.currentLocalDateTime()});
            return ok(
                check,
                QStringLiteral("%1: Name aufgelöst, TLS geprüft, Dienst antwortet").arg(shown));
        case Outcome::HostNotFound:
            return fault(
                check,
                QStringLiteral("%1: der Rechnername %2 lässt sich nicht auflösen").arg(shown, host),
                QStringLiteral("Schreibweise in terminal.conf, Netzwerk und DNS "
                               "prüfen"));
        case Outcome::NotReachable:
            return fault(check, QStringLiteral("%1: Dienst nicht erreichbar%2").arg(shown, detail),
                         QStringLiteral("Netzwerk, Firewall und Port prüfen; läuft der "
                                        "Dienst?"));
        case Outcome::TlsFailed:
            return fault(check,
                         QStringLiteral("%1: TLS-Prüfung fehlgeschlagen, dem Zertifikat des "
                                        "Dienstes wird nicht vertraut%2")
                             .arg(shown, detail),
                         QStringLiteral("cafile in terminal.conf muss die CA des Dienstes "
                                        "enthalten; Uhrzeit des Rechners prüfen"));
        case Outcome::CaFileUnusable:
            return fault(
                check, QStringLiteral("%1: nicht geprüft, die CA-Datei ist unbrauchbar").arg(shown),
                QStringLiteral("erst die CA-Datei in Ordnung bringen"));
        case Outcome::NotAnUrl:
        case Outcome::PlainHttpToRemoteHost:
        case Outcome::NoAnswer:
            break;
    }
    return fault(check, QStringLiteral("%1: keine Antwort des Dienstes%2").arg(shown, detail),
                 QStringLiteral("Adresse in terminal.conf, Netzwerk und Proxy prüfen"));
}

Finding checkServiceUrl(Examination& e, const settings::SystemCode& system) {
    const QString check = QStringLiteral("Dienst %1 (%2)").arg(system.code, system.serviceUrlKey);
    if (e.snapshot.serviceValue(system.serviceUrlKey).isEmpty()) {
        return fault(check,
                     QStringLiteral("nicht eingetragen, das Gerät ist aber für dieses "
                                    "System registriert"),
                     QStringLiteral("%1 in [Service] von terminal.conf eintragen")
                         .arg(system.serviceUrlKey));
    }
    const QString url = e.snapshot.serviceUrl(system.code);
    const QString remedyUrl = QStringLiteral("die https://-Adresse des Dienstes als %1 eintragen")
                                  .arg(system.serviceUrlKey);
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        return fault(
            check,
            QStringLiteral("%1: unverschlüsseltes http:// (nur für Tests)").arg(shownUrl(url)),
            remedyUrl);
    }
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return fault(check, QStringLiteral("%1 ist keine https://-Adresse").arg(shownUrl(url)),
                     remedyUrl);
    }
    return probeService(e, check, system.code, url);
}

QString machineToken(const Examination& e) {
    return settings::trimSpaces(
        MachineSettings::readValue(e.services.locations, MachineSettings::Scope::LocalMachine,
                                   settings::kMachineSection, settings::Key::token, {}));
}

// The device check sends the token's hash; only to a service reached over verified TLS.
void checkDevice(Examination& e) {
    const QString check = QStringLiteral("Geräteprüfung");
    const QString system = e.chosen.system;
    if (settings::findSystemCode(system) == nullptr) {
        e.add(fault(check,
                    QStringLiteral("die Einstellung system nennt kein bekanntes System "
                                   "(\"%1\")")
                        .arg(system),
                    registerAgain()));
        return;
    }
    const bool reached = std::any_of(e.reached.begin(), e.reached.end(),
                                     [&](const ReachedService& r) { return r.system == system; });
    if (!reached) {
        e.add(skipped(
            check,
            QStringLiteral("der Dienst von System \"%1\" ist nicht in Ordnung").arg(system)));
        return;
    }
    service::VoucherService& api = e.stack.api();
    const bool known = api.deviceCheck();
    const JsonObject& answer = api.lastAnswer();
    const QString message = service::messageText(answer);
    if (!known) {
        e.add(fault(check,
                    QStringLiteral("der Dienst bestätigt das Gerät nicht: %1")
                        .arg(message.isEmpty() ? QStringLiteral("keine Antwort") : message),
                    registerAgain()));
        return;
    }
    const bool notice =
        service::textOf(answer.value(QStringLiteral("code"))) != QLatin1String("ok");
    e.add(ok(check, notice ? QStringLiteral("der Dienst kennt das Gerät; Hinweis: %1").arg(message)
                           : QStringLiteral("der Dienst kennt das Gerät")));
}

// The service whose Date header counts: the enrolled system's, else the first reached.
std::optional<ReachedService> clockSource(const Examination& e) {
    const QString system = e.chosen.system;
    for (const ReachedService& reached : e.reached) {
        if (reached.system == system) {
            return reached;
        }
    }
    return e.reached.isEmpty() ? std::nullopt : std::optional<ReachedService>(e.reached.front());
}

}  // namespace

void checkServiceUrls(Examination& e) {
    const QList<const settings::SystemCode*> systems = systemsToCheck(e);
    if (systems.isEmpty()) {
        e.add(fault(QStringLiteral("Dienst-URL"), QStringLiteral("keine eingetragen"),
                    QStringLiteral("url11, url12 oder url14 in [Service] von terminal.conf "
                                   "eintragen")));
    }
    for (const settings::SystemCode* system : systems) {
        e.add(checkServiceUrl(e, *system));
    }
}

void checkEnrolment(Examination& e) {
    const QString check = QStringLiteral("Gerätetoken");
    if (!settings::trimSpaces(e.user.read(settings::Key::token, {})).isEmpty()) {
        e.add(ok(check, QStringLiteral("gespeichert und lesbar (%1)").arg(e.user.filePath())));
        checkDevice(e);
        return;
    }
    if (e.user.contains(settings::Key::token)) {
        e.add(fault(check,
                    QStringLiteral("gespeichert, aber nicht lesbar (von einem anderen Rechner "
                                   "oder Benutzer?)"),
                    registerAgain()));
    } else if (!machineToken(e).isEmpty()) {
        e.add(ok(check, QStringLiteral("nur für den Rechner gespeichert; das Terminal "
                                       "übernimmt es beim nächsten Start")));
        e.add(skipped(QStringLiteral("Geräteprüfung"),
                      QStringLiteral("erst nach dem ersten Start des Terminals für diesen "
                                     "Benutzer")));
        return;
    } else {
        e.add(fault(check, QStringLiteral("keines gespeichert: das Gerät ist nicht registriert"),
                    QStringLiteral("das Gerät registrieren: vendaria-ctl register "
                                   "GERÄTEKENNUNG oder im Terminal")));
    }
    e.add(skipped(QStringLiteral("Geräteprüfung"), QStringLiteral("ohne Gerätetoken")));
}

void checkClock(Examination& e) {
    const QString check = QStringLiteral("Uhrzeit");
    const std::optional<ReachedService> source = clockSource(e);
    if (!source) {
        e.add(skipped(check, QStringLiteral("kein Dienst erreicht")));
        return;
    }
    const QDateTime& service = source->serviceTime;
    if (!service.isValid()) {
        e.add(fault(check,
                    QStringLiteral("der Dienst von System \"%1\" sendet keine lesbare Uhrzeit")
                        .arg(source->system),
                    QStringLiteral("den Betreiber des Dienstes verständigen")));
        return;
    }
    const qint64 ahead = service.secsTo(source->localTime);
    const QString how = ahead >= 0 ? QStringLiteral("geht %1 vor") : QStringLiteral("geht %1 nach");
    const QString detail = QStringLiteral("die Uhr dieses Rechners ") +
                           how.arg(durationText(qAbs(ahead))) +
                           QStringLiteral(" (gegenüber dem Dienst, erlaubt: %1 s)")
                               .arg(Doctor::kClockToleranceSeconds);
    if (qAbs(ahead) > Doctor::kClockToleranceSeconds) {
        e.add(fault(check, detail,
                    QStringLiteral("Zeitabgleich einschalten: timedatectl set-ntp true")));
    } else {
        e.add(ok(check, detail));
    }
}

}  // namespace ctl::doctor
