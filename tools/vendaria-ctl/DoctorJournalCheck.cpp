#include <QFileInfo>

#include "journal/Journal.h"
#include "journal/JournalReport.h"
#include "platform/Clock.h"
#include "vendaria-ctl/DoctorChecks.h"

namespace ctl::doctor {

namespace {

// What the journal of the last days says: unreadable files and uncertain bookings are faults.
// folderState says how the journal folder is.
Finding journalFinding(const QString& check, const QString& folderState,
                       const journal::JournalReport& report) {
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
    for (const journal::JournalBooking& booking : report.bookings) {
        if (booking.outcome == journal::JournalBooking::Outcome::Uncertain) {
            commands.append(QStringLiteral("vendaria-ctl receipt %1 --output beleg.pdf")
                                .arg(journal::journalFieldText(booking.transaction)));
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

}  // namespace

// The journal folder (made by the terminal at its first booking) and the bookings of the
// last days whose commit got no answer: the shop must learn whether the service stored them.
void checkJournal(Examination& e) {
    const QString check = QStringLiteral("Buchungsjournal");
    if (e.findings.last().verdict != Finding::Verdict::Ok) {
        e.add(skipped(check, QStringLiteral("der Datenordner ist nicht in Ordnung")));
        return;
    }
    const QString folder = journal::journalFolder(e.snapshot.dataFolder());
    const QFileInfo info(folder);
    if (info.exists() && (info.isSymLink() || !info.isDir() || !info.isWritable())) {
        e.add(fault(check, QStringLiteral("%1 ist kein beschreibbarer Ordner").arg(folder),
                    QStringLiteral("ihn entfernen; das Terminal legt ihn neu an")));
        return;
    }
    const QDate today = e.services.clock.currentLocalDateTime().date();
    const QString state =
        info.exists() ? QStringLiteral("%1 ist beschreibbar").arg(folder)
                      : QStringLiteral("%1 wird bei der ersten Buchung angelegt").arg(folder);
    e.add(journalFinding(
        check, state,
        journal::readJournal(folder, today.addDays(1 - Doctor::kJournalDays), today)));
}

}  // namespace ctl::doctor
