#pragma once

#include <QList>
#include <QString>

#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
class GroupMembership;
class PrinterSystem;
class ProcessRunner;
class SerialPortProbe;
}  // namespace platform

namespace ctl {

// The outcome of one check of vendaria-ctl doctor.
struct Finding {
    enum class Verdict { Ok, Fault, Skipped };
    Verdict verdict;
    QString check;   // what was checked, e.g. "Datenordner"
    QString detail;  // what was found
    QString remedy;  // what to do about a fault; "" when nothing
};

// What the doctor looks at: the stores and the installation config, the folder of the hashing
// tool, and the operating system's printing, serial ports, groups and clock.
struct DoctorServices {
    platform::SettingsLocations locations;
    QString programFolder;
    platform::PrinterSystem& printers;
    const platform::SerialPortProbe& serialPorts;
    const platform::GroupMembership& groups;
    const platform::Clock& clock;
    platform::ProcessRunner& runner;
};

// The till's diagnosis for a technician: installation config, service URLs, CA file, hashing
// tool, enrolment, printer, data folder, booking journal, request log, group membership and
// clock, one finding each. Nothing secret is printed; the device token goes, hashed, only to the
// service's device check, and only over an https URL whose TLS peer was verified.
class Doctor {
public:
    explicit Doctor(DoctorServices services);

    QList<Finding> run() const;

    // The group whose members are the till users.
    static QString tillGroup() { return QStringLiteral("vendaria"); }
    // How far the till's clock may be from the service's before it counts as wrong.
    static constexpr int kClockToleranceSeconds = 60;
    // The days back to today in which the journal check looks for uncertain bookings.
    static constexpr int kJournalDays = 7;

private:
    DoctorServices m_services;
};

// One finding as a line: the verdict ("OK", "FEHLER", "ÜBERSPRUNGEN"), the check, what was
// found and, for a fault, what to do.
QString formatFinding(const Finding& finding);
// The closing line of the report.
QString summaryLine(const QList<Finding>& findings);
// True when every finding is Ok.
bool allHold(const QList<Finding>& findings);

}  // namespace ctl
