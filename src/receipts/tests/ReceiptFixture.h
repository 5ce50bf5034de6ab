#pragma once

// The receipt printer on real parts: a terminal profile, the service client with the real
// hashing tool, CUPS, the serial line on Qt SerialPort, and a desktop folder of the test's own.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/QtSerialPort.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "service/CommandCapture.h"
#include "service/RequestLog.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/ServiceRig.h"

namespace receipttest {

// The serial printer's port in these tests.
constexpr int kPort = 7;

// The real serial line, with a hook that looks at the device just before each close (Qt
// puts the device's earlier line settings back when it closes the port).
class ProbedSerialPort : public platform::SerialPort {
public:
    bool open(const QString& device, int baudRate) override {
        return m_real.open(device, baudRate);
    }
    bool write(QByteArrayView bytes) override { return m_real.write(bytes); }
    bool close() override {
        if (beforeClose) {
            beforeClose();
        }
        return m_real.close();
    }
    QString errorText() const override { return m_real.errorText(); }

    std::function<void()> beforeClose;

private:
    platform::QtSerialPort m_real;
};

struct ReceiptRig : testsupport::ServiceRig {
    // The "printer" setting stored, and read back typed as the printer's callers read it.
    void setPrinter(const QString& value) {
        profile.settings().write(settings::Key::printer, value);
        chosen = settings::TerminalSettings::read(profile.settings()).printer;
    }
    // The serial printer on COM7, which the installation config maps to device.
    void useSerialPrinter(const QString& device) {
        profile.mapSerialPort(kPort, device);
        setPrinter(QStringLiteral("A2 Micro an COM%1").arg(kPort));
    }
    // The receipt printed on the chosen printer.
    bool print(const service::ServiceAnswer& commitAnswer, const QString& transactionId) {
        return printer.printReceipt(commitAnswer, transactionId, chosen);
    }
    // The marked-up text sent to the chosen serial printer's port.
    QString sendToSerialPrinter(const QString& text) {
        return printer.sendToSerialPrinter(text, chosen.port());
    }
    QString desktopFolder() const { return desktop.filePath(QStringLiteral("Schreibtisch")); }
    QStringList desktopFiles() const {
        return QDir(desktopFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }
    QByteArray desktopFile(const QString& name) const {
        QFile file(QDir(desktopFolder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    settings::PrinterChoice chosen;
    platform::CupsPrinterSystem printers;
    ProbedSerialPort serialPort;
    QTemporaryDir desktop;
    // The "Drucken" announcement of the PDF road: how often, and what else happens then.
    int announcements = 0;
    std::function<void()> onAnnouncement;
    receipts::ServiceReceiptPrinter printer{receipts::ReceiptServices{
        api, prompt, printers, serialPort, profile.locations(), [this] { return desktopFolder(); },
        [this] {
            ++announcements;
            if (onAnnouncement) {
                onAnnouncement();
            }
        }}};
};

// The text of a print failure box.
inline QString printFailure(const QString& description) {
    return QStringLiteral("Drucken fehlgeschlagen\r\n\r\n") + description;
}

}  // namespace receipttest
