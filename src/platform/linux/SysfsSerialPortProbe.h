#pragma once

#include "platform/SerialPortProbe.h"

namespace platform {

// Recognises serial ports from the file system alone; the device is never opened, because
// the kernel raises DTR and RTS on the first open of a tty and drops them again on the last
// close. A port is a character device that the user may read and write and that is either
// a pseudo-terminal slave (the stand-in for a serial line) or a tty of a hardware driver
// (sysfs: subsystem tty with a device link); a UART of the serial core also needs a known
// port type, so the fixed ttyS names without a UART behind them do not count.
class SysfsSerialPortProbe : public SerialPortProbe {
public:
    explicit SysfsSerialPortProbe(QString sysfsRoot = QStringLiteral("/sys"));

    bool isSerialPort(const QString& deviceFile) const override;

private:
    bool isHardwareTty(unsigned major, unsigned minor) const;

    QString m_sysfsRoot;
};

}  // namespace platform
