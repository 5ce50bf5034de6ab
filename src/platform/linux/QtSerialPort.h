#pragma once

#include <memory>

#include "platform/SerialPort.h"

class QSerialPort;

namespace platform {

// The serial line on Qt SerialPort. Closing first waits until Qt's buffer is empty and the
// kernel's output queue has gone to the device (then tcdrain), at most for a few seconds
// plus the time the written bytes need at the line speed; what is left then is discarded so
// that the close cannot hang.
class QtSerialPort final : public SerialPort {
public:
    // spareMs: how much longer than the bytes need at the line speed the drain may take.
    explicit QtSerialPort(int spareMs = 5000);
    ~QtSerialPort() override;

    bool open(const QString& device, int baudRate) override;
    bool write(QByteArrayView bytes) override;
    bool close() override;
    QString errorText() const override { return m_error; }

private:
    bool applyLineSettings(int baudRate);
    void switchModemLinesOff();
    bool drain();
    bool hasFailed() const;
    bool writeFailed();
    bool fail(const QString& text);
    QString portError() const;

    std::unique_ptr<QSerialPort> m_port;
    int m_spareMs;
    int m_baudRate = 0;
    qint64 m_written = 0;
    QString m_device;
    QString m_error;
};

}  // namespace platform
