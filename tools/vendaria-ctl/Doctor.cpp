#include "vendaria-ctl/Doctor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "booking/Journal.h"
#include "booking/JournalReport.h"
#include "platform/Clock.h"
#include "platform/GroupMembership.h"
#include "platform/PrinterSystem.h"
#include "service/RequestLog.h"
#include "service/ServiceStack.h"
#include "settings/InstallationConfig.h"
#include "settings/MachineSettings.h"
#include "settings/PrinterSetting.h"
#include "settings/SerialPorts.h"
#include "settings/SettingsKeys.h"
#include "settings/SystemCodes.h"
#include "settings/UserSettings.h"
#include "transport/Http.h"
#include "transport/JsonValue.h"
#include "vendaria-ctl/QuietPrompt.h"

namespace ctl {

namespace {

// A member of a service answer as text; null, an object or an array read as "" (the service
// may send any of them where a text is expected).
QString memberText(const JsonObject& answer, const QString& name) {
    const JsonValue& value = answer.value(name);
    return value.isNull() || value.isObject() || value.isArray() ? QString() : value.toText();
}

using Verdict = Finding::Verdict;
using Outcome = Http::Probe::Outcome;

QString registerAgain() {
    return QStringLiteral(
        "das Gerät neu registrieren: vendaria-ctl register GERÄTEKENNUNG oder im Terminal");
}

Finding ok(const QString& check, const QString& detail) {
    return {Verdict::Ok, check, detail, {}};
}
Finding fault(const QString& check, const QString& detail, const QString& remedy) {
    return {Verdict::Fault, check, detail, remedy};
}
Finding skipped(const QString& check, const QString& detail) {
    return {Verdict::Skipped, check, detail, {}};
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

// What the journal of the last days says: unreadable files and uncertain bookings are faults.
// folderState says how the journal folder is.
Finding journalFinding(const QString& check, const QString& folderState,
                       const booking::JournalReport& report) {
    if (!report.failures.isEmpty()) {
        return fault(check, report.failures.join(u' '),
                     QStringLiteral("die Datei prüfen: eine reguläre Datei der Gruppe %1 mit "
                                    "Modus 0660; eine Verknüpfung, ein FIFO oder ein Gerät an "
                                    "ihrer Stelle ist zu entfernen")
                         .arg(Doctor::tillGroup()));
    }
    // Only what is still open counts: a booking settled since (a commit line "committed",
    // confirmed by its receipt) is booked.
    QStringList commands;
    for (const booking::JournalBooking& booking : report.bookings) {
        if (booking.outcome == booking::JournalBooking::Outcome::Uncertain) {
            commands.append(QStringLiteral("vendaria-ctl receipt %1 --output beleg.pdf")
                                .arg(booking::journalFieldText(booking.transaction)));
        }
    }
    const QString days = QStringLiteral("in den letzten %1 Tagen").arg(Doctor::kJournalDays);
    if (commands.isEmpty()) {
        return ok(check, folderState + QStringLiteral(", keine ungewissen Buchungen ") + days);
    }
    return fault(check,
                 QStringLiteral("%1 ungewisse Buchung(en) %2: ob der Dienst sie gespeichert hat, "
                                "ist nicht bekannt")
                     .arg(commands.size())
                     .arg(days),
                 QStringLiteral("den Dienst nach allen fragen (gespeicherte werden als gebucht "
                                "festgehalten): vendaria-ctl journal --from %1 --to %2 --settle; "
                                "oder jede einzeln prüfen (gelingt der Befehl, hat der Dienst sie "
                                "gespeichert): ")
                         .arg(report.from.toString(Qt::ISODate), report.to.toString(Qt::ISODate)) +
                     commands.join(QStringLiteral("; ")));
}

// One run of the checks, with what a later check needs of an earlier one.
class Examination {
public:
    explicit Examination(const DoctorServices& services)
        : m_services(services),
          m_config(services.locations),
          m_snapshot(m_config.read()),
          m_user(services.locations),
          m_stack(services.locations, services.programFolder, m_prompt, services.runner,
                  service::StackSeams{&services.clock, {}}) {}

    QList<Finding> run() {
        checkConfig();
        checkCaFile();
        checkServiceUrls();
        checkHashTool();
        checkEnrolment();
        checkPrinter();
        checkDataFolder();
        checkJournal();
        checkRequestLog();
        checkGroup();
        checkClock();
        return m_findings;
    }

private:
    // A service URL that was reached over verified TLS, with the time its Date header names
    // (invalid without one) and this machine's time when the answer came.
    struct Reached {
        QString system;
        QDateTime serviceTime;
        QDateTime localTime;
    };

    void add(Finding finding) { m_findings.append(std::move(finding)); }

    void checkConfig() {
        const QString check = QStringLiteral("Installationskonfiguration");
        const QString file = m_config.filePath();
        if (file.isEmpty()) {
            QStringList searched{m_services.locations.userConfigDir};
            searched += m_services.locations.systemConfigDirs;
            for (QString& folder : searched) {
                folder += QStringLiteral("/Vendaria/terminal.conf");
            }
            add(fault(check,
                      QStringLiteral("keine Datei gefunden (gesucht: %1)")
                          .arg(searched.join(QStringLiteral(", "))),
                      QStringLiteral("/etc/xdg/Vendaria/terminal.conf anlegen (das Paket "
                                     "bringt eine Vorlage mit) und die Dienst-URL eintragen")));
        } else if (!QFileInfo(file).isReadable()) {
            add(fault(check, QStringLiteral("%1 ist für diesen Benutzer nicht lesbar").arg(file),
                      QStringLiteral("Leserechte der Datei prüfen (root:root 0644)")));
        } else {
            add(ok(check, file));
        }
    }

    void checkCaFile() {
        const QString check = QStringLiteral("CA-Datei");
        const QString file = m_snapshot.caFile();
        const QString remedy =
            QStringLiteral("cafile in terminal.conf auf die PEM-Datei der CA des Dienstes setzen");
        if (file.isEmpty()) {
            add(ok(check, QStringLiteral("keine eingetragen: nur die CAs des Systems")));
        } else if (!QFileInfo::exists(file)) {
            add(fault(check, QStringLiteral("%1 gibt es nicht").arg(file), remedy));
        } else if (!QFileInfo(file).isReadable()) {
            add(fault(check, QStringLiteral("%1 ist für diesen Benutzer nicht lesbar").arg(file),
                      QStringLiteral("Leserechte der Datei prüfen (0644)")));
        } else if (!Http::TrustStore(file).isUsable()) {
            add(fault(check, QStringLiteral("%1 enthält kein PEM-Zertifikat").arg(file), remedy));
        } else {
            add(ok(check, file));
        }
    }

    // The systems to check: each one whose URL the config names, and the enrolled one.
    QList<const settings::SystemCode*> systemsToCheck() const {
        const QString enrolled = m_user.read(settings::Key::system);
        QList<const settings::SystemCode*> systems;
        for (const settings::SystemCode& code : settings::systemCodes()) {
            if (!m_snapshot.serviceValue(code.serviceUrlKey).isEmpty() || code.code == enrolled) {
                systems.append(&code);
            }
        }
        return systems;
    }

    void checkServiceUrls() {
        const QList<const settings::SystemCode*> systems = systemsToCheck();
        if (systems.isEmpty()) {
            add(fault(QStringLiteral("Dienst-URL"), QStringLiteral("keine eingetragen"),
                      QStringLiteral("url11, url12 oder url14 in [Service] von terminal.conf "
                                     "eintragen")));
        }
        for (const settings::SystemCode* system : systems) {
            add(checkServiceUrl(*system));
        }
    }

    Finding checkServiceUrl(const settings::SystemCode& system) {
        const QString check =
            QStringLiteral("Dienst %1 (%2)").arg(system.code, system.serviceUrlKey);
        if (m_snapshot.serviceValue(system.serviceUrlKey).isEmpty()) {
            return fault(check,
                         QStringLiteral("nicht eingetragen, das Gerät ist aber für dieses "
                                        "System registriert"),
                         QStringLiteral("%1 in [Service] von terminal.conf eintragen")
                             .arg(system.serviceUrlKey));
        }
        const QString url = m_snapshot.serviceUrl(system.code);
        const QString remedyUrl =
            QStringLiteral("die https://-Adresse des Dienstes als %1 eintragen")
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
        return probeService(check, system.code, url);
    }

    Http::Options probeOptions() const {
        Http::Options options;
        options.caFile = m_snapshot.caFile();
        options.connectTimeoutSeconds = 15;
        options.stallSeconds = 15;
        options.deadlineSeconds = 30;
        options.maxAnswerBytes = 1024 * 1024;
        return options;
    }

    Finding probeService(const QString& check, const QString& system, const QString& url) {
        const Http::Probe probe = Http::probeUrl(url, probeOptions());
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
                m_reached.append(
                    {system, probe.serverDate, m_services.clock.currentLocalDateTime()});
                return ok(
                    check,
                    QStringLiteral("%1: Name aufgelöst, TLS geprüft, Dienst antwortet").arg(shown));
            case Outcome::HostNotFound:
                return fault(check,
                             QStringLiteral("%1: der Rechnername %2 lässt sich nicht auflösen")
                                 .arg(shown, host),
                             QStringLiteral("Schreibweise in terminal.conf, Netzwerk und DNS "
                                            "prüfen"));
            case Outcome::NotReachable:
                return fault(check,
                             QStringLiteral("%1: Dienst nicht erreichbar%2").arg(shown, detail),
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
                    check,
                    QStringLiteral("%1: nicht geprüft, die CA-Datei ist unbrauchbar").arg(shown),
                    QStringLiteral("erst die CA-Datei in Ordnung bringen"));
            case Outcome::NotAnUrl:
            case Outcome::PlainHttpToRemoteHost:
            case Outcome::NoAnswer:
                break;
        }
        return fault(check, QStringLiteral("%1: keine Antwort des Dienstes%2").arg(shown, detail),
                     QStringLiteral("Adresse in terminal.conf, Netzwerk und Proxy prüfen"));
    }

    void checkHashTool() {
        const QString check = QStringLiteral("Hashing-Werkzeug");
        const QString tool = m_stack.hashTool().hashToolPath();
        const QString remedy = QStringLiteral("das Paket vendaria-retailer neu installieren");
        const QFileInfo info(tool);
        if (!info.exists()) {
            add(fault(check, QStringLiteral("%1 fehlt").arg(tool), remedy));
            return;
        }
        if (!info.isExecutable()) {
            add(fault(check, QStringLiteral("%1 ist nicht ausführbar").arg(tool), remedy));
            return;
        }
        static const QRegularExpression bcrypt(
            QStringLiteral(R"(^\$2[aby]\$\d\d\$[./A-Za-z0-9]{53}$)"));
        if (!bcrypt.match(m_stack.hashTool().runHashTool(QStringLiteral("Probe"))).hasMatch()) {
            add(fault(check, QStringLiteral("%1 liefert keinen Hash").arg(tool), remedy));
            return;
        }
        add(ok(check, QStringLiteral("%1 liefert einen bcrypt-Hash").arg(tool)));
    }

    void checkEnrolment() {
        const QString check = QStringLiteral("Gerätetoken");
        if (!settings::trimSpaces(m_user.read(settings::Key::token, {})).isEmpty()) {
            add(ok(check, QStringLiteral("gespeichert und lesbar (%1)").arg(m_user.filePath())));
            checkDevice();
            return;
        }
        if (m_user.contains(settings::Key::token)) {
            add(fault(check,
                      QStringLiteral("gespeichert, aber nicht lesbar (von einem anderen Rechner "
                                     "oder Benutzer?)"),
                      registerAgain()));
        } else if (!machineToken().isEmpty()) {
            add(ok(check, QStringLiteral("nur für den Rechner gespeichert; das Terminal "
                                         "übernimmt es beim nächsten Start")));
            add(skipped(QStringLiteral("Geräteprüfung"),
                        QStringLiteral("erst nach dem ersten Start des Terminals für diesen "
                                       "Benutzer")));
            return;
        } else {
            add(fault(check, QStringLiteral("keines gespeichert: das Gerät ist nicht registriert"),
                      QStringLiteral("das Gerät registrieren: vendaria-ctl register "
                                     "GERÄTEKENNUNG oder im Terminal")));
        }
        add(skipped(QStringLiteral("Geräteprüfung"), QStringLiteral("ohne Gerätetoken")));
    }

    QString machineToken() const {
        return settings::trimSpaces(
            MachineSettings::readValue(m_services.locations, MachineSettings::Scope::LocalMachine,
                                       settings::kMachineSection, settings::Key::token, {}));
    }

    // The device check sends the token's hash; only to a service reached over verified TLS.
    void checkDevice() {
        const QString check = QStringLiteral("Geräteprüfung");
        const QString system = m_user.read(settings::Key::system);
        if (settings::findSystemCode(system) == nullptr) {
            add(fault(check,
                      QStringLiteral("die Einstellung system nennt kein bekanntes System "
                                     "(\"%1\")")
                          .arg(system),
                      registerAgain()));
            return;
        }
        const bool reached = std::any_of(m_reached.begin(), m_reached.end(),
                                         [&](const Reached& r) { return r.system == system; });
        if (!reached) {
            add(skipped(
                check,
                QStringLiteral("der Dienst von System \"%1\" ist nicht in Ordnung").arg(system)));
            return;
        }
        service::VoucherService& api = m_stack.api();
        const bool known = api.deviceCheck();
        const JsonObject& answer = api.lastAnswer();
        const QString message = memberText(answer, QStringLiteral("message"));
        if (!known) {
            add(fault(check,
                      QStringLiteral("der Dienst bestätigt das Gerät nicht: %1")
                          .arg(message.isEmpty() ? QStringLiteral("keine Antwort") : message),
                      registerAgain()));
            return;
        }
        const bool notice = memberText(answer, QStringLiteral("code")) != QLatin1String("ok");
        add(ok(check, notice
                          ? QStringLiteral("der Dienst kennt das Gerät; Hinweis: %1").arg(message)
                          : QStringLiteral("der Dienst kennt das Gerät")));
    }

    void checkPrinter() {
        const QString check = QStringLiteral("Drucker");
        const QString printer = m_user.read(settings::Key::printer);
        if (settings::choosesNoPrinter(printer)) {
            add(ok(check, settings::noPrinterText()));
        } else if (settings::isSerialPrinter(printer)) {
            add(checkSerialPrinter(check, printer));
        } else {
            add(checkCupsPrinter(check, printer));
        }
    }

    Finding checkSerialPrinter(const QString& check, const QString& printer) const {
        const int port = settings::serialPortNumber(printer);
        if (port < 1 || port > SerialPorts::kHighestPort) {
            return fault(check,
                         QStringLiteral("\"%1\" nennt keine Schnittstelle COM1 bis COM%2")
                             .arg(printer)
                             .arg(SerialPorts::kHighestPort),
                         QStringLiteral("den Drucker in den Einstellungen (Strg+E) neu wählen"));
        }
        const QString device = m_snapshot.serialDevice(port);
        if (!SerialPorts::comPortExists(port, m_config, m_services.serialPorts)) {
            return fault(check,
                         QStringLiteral("\"%1\": COM%2 (%3) ist keine serielle Schnittstelle, "
                                        "die dieser Benutzer öffnen kann")
                             .arg(printer)
                             .arg(port)
                             .arg(device),
                         QStringLiteral("Drucker anschließen, [Serial] COM%1 in terminal.conf "
                                        "und die Gruppe dialout prüfen")
                             .arg(port));
        }
        return ok(check, QStringLiteral("\"%1\": COM%2 ist %3").arg(printer).arg(port).arg(device));
    }

    Finding checkCupsPrinter(const QString& check, const QString& printer) const {
        if (!m_services.printers.printingSystemAnswers()) {
            return fault(
                check, QStringLiteral("\"%1\": der Druckdienst CUPS antwortet nicht").arg(printer),
                QStringLiteral("CUPS starten: systemctl start cups"));
        }
        const QStringList queues = m_services.printers.installedPrinters();
        if (!queues.contains(printer, Qt::CaseSensitive)) {
            return fault(check,
                         QStringLiteral("\"%1\" ist in CUPS nicht eingerichtet (vorhanden: %2)")
                             .arg(printer, queues.isEmpty() ? QStringLiteral("keine")
                                                            : queues.join(QStringLiteral(", "))),
                         QStringLiteral("den Drucker in CUPS einrichten oder in den Einstellungen "
                                        "(Strg+E) einen vorhandenen wählen"));
        }
        return ok(check, QStringLiteral("\"%1\" ist eine Warteschlange von CUPS").arg(printer));
    }

    void checkDataFolder() {
        const QString check = QStringLiteral("Datenordner");
        const QString folder = m_snapshot.dataFolder();
        const QString remedy = QStringLiteral(
                                   "Ordner root:%1 mit Modus 2770 anlegen und den Benutzer in die "
                                   "Gruppe %1 aufnehmen")
                                   .arg(Doctor::tillGroup());
        const QFileInfo info(folder);
        if (!info.isDir()) {
            add(fault(check, QStringLiteral("%1 gibt es nicht").arg(folder), remedy));
            return;
        }
        QTemporaryFile probe(folder + QStringLiteral("/.vendaria-doctor-XXXXXX"));
        if (!probe.open()) {
            add(fault(check,
                      QStringLiteral("%1 ist für diesen Benutzer nicht beschreibbar").arg(folder),
                      remedy));
            return;
        }
        const QFileInfo log(folder + QStringLiteral("/VendariaLog.txt"));
        if (log.exists() && (log.isSymLink() || !log.isFile() || !log.isWritable())) {
            add(fault(check, QStringLiteral("%1 ist keine beschreibbare Datei").arg(log.filePath()),
                      QStringLiteral("die Datei entfernen; das Terminal legt sie mit Modus 0660 "
                                     "neu an")));
            return;
        }
        add(ok(check, QStringLiteral("%1 ist beschreibbar").arg(folder)));
    }

    // The journal folder (made by the terminal at its first booking) and the bookings of the
    // last days whose commit got no answer: the shop must learn whether the service stored them.
    void checkJournal() {
        const QString check = QStringLiteral("Buchungsjournal");
        if (m_findings.last().verdict != Verdict::Ok) {
            add(skipped(check, QStringLiteral("der Datenordner ist nicht in Ordnung")));
            return;
        }
        const QString folder = booking::journal::journalFolder(m_snapshot.dataFolder());
        const QFileInfo info(folder);
        if (info.exists() && (info.isSymLink() || !info.isDir() || !info.isWritable())) {
            add(fault(check, QStringLiteral("%1 ist kein beschreibbarer Ordner").arg(folder),
                      QStringLiteral("ihn entfernen; das Terminal legt ihn neu an")));
            return;
        }
        const QDate today = m_services.clock.currentLocalDateTime().date();
        const QString state =
            info.exists() ? QStringLiteral("%1 ist beschreibbar").arg(folder)
                          : QStringLiteral("%1 wird bei der ersten Buchung angelegt").arg(folder);
        add(journalFinding(
            check, state,
            booking::readJournal(folder, today.addDays(1 - Doctor::kJournalDays), today)));
    }

    // Whether the request log can be kept within its size: a log that cannot be rotated grows
    // past its limit and at twice the limit loses its entries.
    void checkRequestLog() {
        const QString check = QStringLiteral("Anfrageprotokoll");
        const QString file = service::RequestLog::fileIn(m_snapshot.dataFolder());
        const QString problem = service::RequestLog::rotationProblem(file);
        if (!problem.isEmpty()) {
            add(fault(check, problem,
                      QStringLiteral("einen Ordner an %1.1 entfernen und die Rechte des "
                                     "Datenordners prüfen (root:%2, Modus 2770); das Terminal "
                                     "wechselt dann beim nächsten Eintrag")
                          .arg(file, Doctor::tillGroup())));
            return;
        }
        add(ok(check, QStringLiteral("%1 wird bei %2 MiB nach %3.1 gewechselt")
                          .arg(file)
                          .arg(service::RequestLog::kRotateAt / (1024 * 1024))
                          .arg(QFileInfo(file).fileName())));
    }

    void checkGroup() {
        using Status = platform::GroupMembership::Status;
        const QString group = Doctor::tillGroup();
        const QString check = QStringLiteral("Gruppe %1").arg(group);
        switch (m_services.groups.membershipIn(group)) {
            case Status::Member:
                add(ok(check, QStringLiteral("dieser Benutzer ist Mitglied")));
                return;
            case Status::MemberAfterNewLogin:
                add(fault(check,
                          QStringLiteral("dieser Benutzer ist eingetragen, das gilt aber erst "
                                         "nach einer neuen Anmeldung"),
                          QStringLiteral("ab- und wieder anmelden")));
                return;
            case Status::NotMember:
                add(fault(
                    check, QStringLiteral("dieser Benutzer ist kein Mitglied"),
                    QStringLiteral("als root: adduser BENUTZER %1; dann neu anmelden").arg(group)));
                return;
            case Status::NoSuchGroup:
                add(fault(check, QStringLiteral("die Gruppe gibt es auf diesem Rechner nicht"),
                          QStringLiteral("das Paket vendaria-retailer installieren (es legt die "
                                         "Gruppe an)")));
                return;
        }
    }

    // The service whose Date header counts: the enrolled system's, else the first reached.
    std::optional<Reached> clockSource() const {
        const QString system = m_user.read(settings::Key::system);
        for (const Reached& reached : m_reached) {
            if (reached.system == system) {
                return reached;
            }
        }
        return m_reached.isEmpty() ? std::nullopt : std::optional<Reached>(m_reached.front());
    }

    void checkClock() {
        const QString check = QStringLiteral("Uhrzeit");
        const std::optional<Reached> source = clockSource();
        if (!source) {
            add(skipped(check, QStringLiteral("kein Dienst erreicht")));
            return;
        }
        const QDateTime& service = source->serviceTime;
        if (!service.isValid()) {
            add(fault(check,
                      QStringLiteral("der Dienst von System \"%1\" sendet keine lesbare Uhrzeit")
                          .arg(source->system),
                      QStringLiteral("den Betreiber des Dienstes verständigen")));
            return;
        }
        const qint64 ahead = service.secsTo(source->localTime);
        const QString how =
            ahead >= 0 ? QStringLiteral("geht %1 vor") : QStringLiteral("geht %1 nach");
        const QString detail = QStringLiteral("die Uhr dieses Rechners ") +
                               how.arg(durationText(qAbs(ahead))) +
                               QStringLiteral(" (gegenüber dem Dienst, erlaubt: %1 s)")
                                   .arg(Doctor::kClockToleranceSeconds);
        if (qAbs(ahead) > Doctor::kClockToleranceSeconds) {
            add(fault(check, detail,
                      QStringLiteral("Zeitabgleich einschalten: timedatectl set-ntp true")));
        } else {
            add(ok(check, detail));
        }
    }

    const DoctorServices& m_services;
    settings::InstallationConfig m_config;
    settings::InstallationConfig::Snapshot m_snapshot;
    settings::UserSettings m_user;
    QuietPrompt m_prompt;
    service::ServiceStack m_stack;
    QList<Reached> m_reached;
    QList<Finding> m_findings;
};

QString verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok:
            return QStringLiteral("OK");
        case Verdict::Fault:
            return QStringLiteral("FEHLER");
        case Verdict::Skipped:
            return QStringLiteral("ÜBERSPRUNGEN");
    }
    return {};
}

}  // namespace

Doctor::Doctor(DoctorServices services) : m_services(std::move(services)) {}

QList<Finding> Doctor::run() const {
    return Examination(m_services).run();
}

QString formatFinding(const Finding& finding) {
    QString line = verdictText(finding.verdict).leftJustified(13) + finding.check +
                   QStringLiteral(": ") + finding.detail;
    if (!finding.remedy.isEmpty()) {
        line +=
            finding.detail.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        line += QStringLiteral("Abhilfe: ") + finding.remedy;
    }
    return line;
}

QString summaryLine(const QList<Finding>& findings) {
    const auto failed = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.verdict != Verdict::Ok; });
    return failed == 0 ? QStringLiteral("Alle Prüfungen bestanden.")
                       : QStringLiteral("%1 von %2 Prüfungen nicht bestanden.")
                             .arg(failed)
                             .arg(findings.size());
}

bool allHold(const QList<Finding>& findings) {
    return std::all_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.verdict == Verdict::Ok; });
}

}  // namespace ctl
