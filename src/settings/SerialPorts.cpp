#include "settings/SerialPorts.h"

#include "platform/SerialPortProbe.h"
#include "settings/InstallationConfig.h"

namespace SerialPorts {

bool comPortExists(int port, const settings::InstallationConfig::Snapshot& config,
                   const platform::SerialPortProbe& probe) {
    return port >= 1 && probe.isSerialPort(config.serialDevice(port));
}

QList<int> installedComPorts(const settings::InstallationConfig::Snapshot& config,
                             const platform::SerialPortProbe& probe) {
    QList<int> ports;
    for (int port = 1; port <= kHighestPort; ++port) {
        if (comPortExists(port, config, probe)) {
            ports.append(port);
        }
    }
    return ports;
}

}  // namespace SerialPorts
