#include "platform/PrinterSystem.h"
#include "settings/PrinterChoice.h"
#include "settings/SerialPorts.h"
#include "vendaria-ctl/DoctorChecks.h"

namespace ctl::doctor {

namespace {

Finding checkSerialPrinter(const Examination& e, const QString& check, const QString& printer,
                           int port) {
    if (port < 1 || port > SerialPorts::kHighestPort) {
        return fault(check,
                     QStringLiteral("\"%1\" nennt keine Schnittstelle COM1 bis COM%2")
                         .arg(printer)
                         .arg(SerialPorts::kHighestPort),
                     QStringLiteral("den Drucker in den Einstellungen (Strg+E) neu wählen"));
    }
    const QString device = e.snapshot.serialDevice(port);
    if (!SerialPorts::comPortExists(port, e.snapshot, e.services.serialPorts)) {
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

Finding checkCupsPrinter(const Examination& e, const QString& check, const QString& printer) {
    if (!e.services.printers.printingSystemAnswers()) {
        return fault(check,
                     QStringLiteral("\"%1\": der Druckdienst CUPS antwortet nicht").arg(printer),
                     QStringLiteral("CUPS starten: systemctl start cups"));
    }
    const QStringList queues = e.services.printers.installedPrinters();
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

}  // namespace

void checkPrinter(Examination& e) {
    const QString check = QStringLiteral("Drucker");
    const settings::PrinterChoice& printer = e.chosen.printer;
    switch (printer.kind()) {
        case settings::PrinterChoice::Kind::None:
            e.add(ok(check, settings::noPrinterText()));
            break;
        case settings::PrinterChoice::Kind::SerialPort:
            e.add(checkSerialPrinter(e, check, printer.text(), printer.port()));
            break;
        case settings::PrinterChoice::Kind::PrintQueue:
            e.add(checkCupsPrinter(e, check, printer.text()));
            break;
    }
}

}  // namespace ctl::doctor
