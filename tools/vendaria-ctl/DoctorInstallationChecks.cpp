#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "platform/GroupMembership.h"
#include "service/CommandCapture.h"
#include "service/RequestLog.h"
#include "transport/Http.h"
#include "vendaria-ctl/DoctorChecks.h"

namespace ctl::doctor {

void checkConfig(Examination& e) {
    const QString check = QStringLiteral("Installationskonfiguration");
    const QString file = e.config.filePath();
    if (file.isEmpty()) {
        QStringList searched{e.services.locations.userConfigDir};
        searched += e.services.locations.systemConfigDirs;
        for (QString& folder : searched) {
            folder += QStringLiteral("/Vendaria/terminal.conf");
        }
        e.add(fault(check,
                    QStringLiteral("keine Datei gefunden (gesucht: %1)")
                        .arg(searched.join(QStringLiteral(", "))),
                    QStringLiteral("/etc/xdg/Vendaria/terminal.conf anlegen (das Paket "
                                   "bringt eine Vorlage mit) und die Dienst-URL eintragen")));
    } else if (!QFileInfo(file).isReadable()) {
        e.add(fault(check, QStringLiteral("%1 ist für diesen Benutzer nicht lesbar").arg(file),
                    QStringLiteral("Leserechte der Datei prüfen (root:root 0644)")));
    } else {
        e.add(ok(check, file));
    }
}

void checkCaFile(Examination& e) {
    const QString check = QStringLiteral("CA-Datei");
    const QString file = e.snapshot.caFile();
    const QString remedy =
        QStringLiteral("cafile in terminal.conf auf die PEM-Datei der CA des Dienstes setzen");
    if (file.isEmpty()) {
        e.add(ok(check, QStringLiteral("keine eingetragen: nur die CAs des Systems")));
    } else if (!QFileInfo::exists(file)) {
        e.add(fault(check, QStringLiteral("%1 gibt es nicht").arg(file), remedy));
    } else if (!QFileInfo(file).isReadable()) {
        e.add(fault(check, QStringLiteral("%1 ist für diesen Benutzer nicht lesbar").arg(file),
                    QStringLiteral("Leserechte der Datei prüfen (0644)")));
    } else if (!Http::TrustStore(file).isUsable()) {
        e.add(fault(check, QStringLiteral("%1 enthält kein PEM-Zertifikat").arg(file), remedy));
    } else {
        e.add(ok(check, file));
    }
}

void checkHashTool(Examination& e) {
    const QString check = QStringLiteral("Hashing-Werkzeug");
    const QString tool = e.stack.hashTool().hashToolPath();
    const QString remedy = QStringLiteral("das Paket vendaria-retailer neu installieren");
    const QFileInfo info(tool);
    if (!info.exists()) {
        e.add(fault(check, QStringLiteral("%1 fehlt").arg(tool), remedy));
        return;
    }
    if (!info.isExecutable()) {
        e.add(fault(check, QStringLiteral("%1 ist nicht ausführbar").arg(tool), remedy));
        return;
    }
    static const QRegularExpression bcrypt(
        QStringLiteral(R"(^\$2[aby]\$\d\d\$[./A-Za-z0-9]{53}$)"));
    if (!bcrypt.match(e.stack.hashTool().runHashTool(QStringLiteral("Probe"))).hasMatch()) {
        e.add(fault(check, QStringLiteral("%1 liefert keinen Hash").arg(tool), remedy));
        return;
    }
    e.add(ok(check, QStringLiteral("%1 liefert einen bcrypt-Hash").arg(tool)));
}

void checkDataFolder(Examination& e) {
    const QString check = QStringLiteral("Datenordner");
    const QString folder = e.snapshot.dataFolder();
    const QString remedy = QStringLiteral(
                               "Ordner root:%1 mit Modus 2770 anlegen und den Benutzer in die "
                               "Gruppe %1 aufnehmen")
                               .arg(Doctor::tillGroup());
    const QFileInfo info(folder);
    if (!info.isDir()) {
        e.add(fault(check, QStringLiteral("%1 gibt es nicht").arg(folder), remedy));
        return;
    }
    QTemporaryFile probe(folder + QStringLiteral("/.vendaria-doctor-XXXXXX"));
    if (!probe.open()) {
        e.add(fault(check,
                    QStringLiteral("%1 ist für diesen Benutzer nicht beschreibbar").arg(folder),
                    remedy));
        return;
    }
    const QFileInfo log(folder + QStringLiteral("/VendariaLog.txt"));
    if (log.exists() && (log.isSymLink() || !log.isFile() || !log.isWritable())) {
        e.add(fault(check, QStringLiteral("%1 ist keine beschreibbare Datei").arg(log.filePath()),
                    QStringLiteral("die Datei entfernen; das Terminal legt sie mit Modus 0660 "
                                   "neu an")));
        return;
    }
    e.add(ok(check, QStringLiteral("%1 ist beschreibbar").arg(folder)));
}

// Whether the request log can be kept within its size: a log that cannot be rotated grows
// past its limit and at twice the limit loses its entries.
void checkRequestLog(Examination& e) {
    const QString check = QStringLiteral("Anfrageprotokoll");
    const QString file = service::RequestLog::fileIn(e.snapshot.dataFolder());
    const QString problem = service::RequestLog::rotationProblem(file);
    if (!problem.isEmpty()) {
        e.add(fault(check, problem,
                    QStringLiteral("einen Ordner an %1.1 entfernen und die Rechte des "
                                   "Datenordners prüfen (root:%2, Modus 2770); das Terminal "
                                   "wechselt dann beim nächsten Eintrag")
                        .arg(file, Doctor::tillGroup())));
        return;
    }
    e.add(ok(check, QStringLiteral("%1 wird bei %2 MiB nach %3.1 gewechselt")
                        .arg(file)
                        .arg(service::RequestLog::kRotateAt / (1024 * 1024))
                        .arg(QFileInfo(file).fileName())));
}

void checkGroup(Examination& e) {
    using Status = platform::GroupMembership::Status;
    const QString group = Doctor::tillGroup();
    const QString check = QStringLiteral("Gruppe %1").arg(group);
    switch (e.services.groups.membershipIn(group)) {
        case Status::Member:
            e.add(ok(check, QStringLiteral("dieser Benutzer ist Mitglied")));
            return;
        case Status::MemberAfterNewLogin:
            e.add(fault(check,
                        QStringLiteral("dieser Benutzer ist eingetragen, das gilt aber erst "
                                       "nach einer neuen Anmeldung"),
                        QStringLiteral("ab- und wieder anmelden")));
            return;
        case Status::NotMember:
            e.add(fault(
                check, QStringLiteral("dieser Benutzer ist kein Mitglied"),
                QStringLiteral("als root: adduser BENUTZER %1; dann neu anmelden").arg(group)));
            return;
        case Status::NoSuchGroup:
            e.add(fault(check, QStringLiteral("die Gruppe gibt es auf diesem Rechner nicht"),
                        QStringLiteral("das Paket vendaria-retailer installieren (es legt die "
                                       "Gruppe an)")));
            return;
    }
}

}  // namespace ctl::doctor
