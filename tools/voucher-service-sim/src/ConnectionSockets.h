#pragma once

#include <chrono>
#include <string>

namespace sim {

// An HTTP date (IMF-fixdate, always GMT) of a moment, in English whatever the locale.
std::string httpDate(std::chrono::system_clock::time_point moment);
// The server's own socket of a connection, found by its two port numbers; -1 when not found.
int findConnectionSocket(int localPort, int remotePort);

}  // namespace sim
