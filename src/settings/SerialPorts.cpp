#include "settings/SerialPorts.h"

#include "platform/SerialPortProbe.h"
#include "settings/InstallationConfig.h"

namespace SerialPorts {

namespace {

bool presentIn(const settings::InstallationConfig::Snapshot& config, int port,
               const platform::SerialPortProbe& probe) {
    return port >= 1 && probe.isSerialPort(config.serialDevice(port));
}

}  // namespace

bool comPortExists(int port, const settings::InstallationConfig& config,
                   const platform::SerialPortProbe& probe) {
    return presentIn(config.read(), port, probe);
}

QList<int> installedComPorts(const settings::InstallationConfig& config,
                             const platform::SerialPortProbe& probe) {
    const settings::InstallationConfig::Snapshot snapshot = config.read();
    QList<int> ports;
    for (int port = 1; port <= kHighestPort; ++port) {
        if (presentIn(snapshot, port, probe)) {
            ports.append(port);
        }
    }
    return ports;
}

}  // namespace SerialPorts
