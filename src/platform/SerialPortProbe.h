#pragma once

#include <QString>

namespace platform {

// Whether a device file is a serial port that this user could open. The answer is found
// without opening the port: opening a serial line raises its modem lines and can reset the
// device on the other end.
class SerialPortProbe {
public:
    virtual ~SerialPortProbe() = default;

    virtual bool isSerialPort(const QString& deviceFile) const = 0;
};

}  // namespace platform
