#pragma once

#include <QList>

namespace platform {
class SerialPortProbe;
}

#include "settings/InstallationConfig.h"

// The serial ports on which a receipt printer can be offered. Port number n is the device
// that the installation config maps to COMn (default /dev/ttyS(n-1)).
namespace SerialPorts {

// The highest port number that is looked for.
constexpr int kHighestPort = 16;

// True when port number port (1-based) is a serial port that can be opened; false for a
// number below 1.
bool comPortExists(int port, const settings::InstallationConfig::Snapshot& config,
                   const platform::SerialPortProbe& probe);

// The numbers of the present ports among 1 to kHighestPort, in ascending order.
QList<int> installedComPorts(const settings::InstallationConfig::Snapshot& config,
                             const platform::SerialPortProbe& probe);

}  // namespace SerialPorts
