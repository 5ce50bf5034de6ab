#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// A serial line to a device that only receives, such as a receipt printer: opened for one job,
// written, and closed once every byte has left.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device file at baudRate with 8 data bits, no parity, 1 stop bit, no flow
    // control, and the DTR and RTS lines off (a device without modem lines keeps none).
    virtual bool open(const QString& device, int baudRate) = 0;
    // Hands the bytes to the device at once, after those written before.
    virtual bool write(QByteArrayView bytes) = 0;
    // Waits until every written byte has reached the device, at most for a bound that the
    // amount written and the line speed set, then closes. False when bytes were left behind.
    virtual bool close() = 0;
    // German description of the latest failure.
    virtual QString errorText() const = 0;
};

}  // namespace platform
