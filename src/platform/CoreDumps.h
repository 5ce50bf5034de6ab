#pragma once

namespace platform {

// Switches core dumps off for the calling process: no core file (a limit of 0, which the
// programs it starts inherit) and not dumpable (no core, and other processes of the same
// user cannot read its memory). A dump would hold the secrets in memory: the portal
// password, the device token, the session token. Called first thing by each program that
// handles them; true when both steps took.
bool switchOffCoreDumps();

}  // namespace platform
