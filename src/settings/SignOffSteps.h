#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/SettingsLocations.h"

// What the sign-off of this PC deletes, shared by the terminal and vendaria-ctl.
namespace settings {

// The deletions of the sign-off in the order in which they run: each enrolment setting of the
// user in table order (allSettings: "system", "token", "touch", "close", "log", "printer",
// "confighelp"), then the machine-wide key. Failures are ignored.
QList<std::function<void()>> signOffSteps(const platform::SettingsLocations& locations);

// What is left of the machine-wide enrolment after a sign-off.
enum class MachineEnrolment {
    Removed,     // none is left (or there was none)
    Stays,       // it is still there: only root may change the machine-wide store
    Unreadable,  // this user may neither read nor remove it, so whether it stays is not known
};

// Runs the signOffSteps and tells what is left of the machine-wide enrolment. Only root may
// change the machine-wide store: for a till user the PC stays enrolled, and the next start
// takes that enrolment over again; a user outside the till users' group cannot even read it.
MachineEnrolment signOffMachine(const platform::SettingsLocations& locations);

// Why the PC may still be enrolled after a sign-off that left the machine-wide enrolment
// (Stays or Unreadable), and how an administrator ends it.
QString machineSignOffFailure(MachineEnrolment left, const platform::SettingsLocations& locations);

}  // namespace settings
