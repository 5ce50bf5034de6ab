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

// Runs the signOffSteps; true when no machine-wide enrolment is left afterwards. Only root may
// change the machine-wide store: for a till user the PC stays enrolled, and the next start
// takes that enrolment over again.
bool signOffMachine(const platform::SettingsLocations& locations);

// Why the PC is still enrolled after a till user's sign-off, and how an administrator ends it.
QString machineSignOffNeedsAdministrator();

}  // namespace settings
