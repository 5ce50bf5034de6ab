#pragma once

#include <QString>
#include <functional>

#include "platform/SettingsLocations.h"
#include "receipts/ReceiptPrinter.h"

namespace platform {
class Prompt;
class PrinterSystem;
class SerialPort;
}  // namespace platform

namespace service {
class VoucherService;
}

namespace receipts {

// What the receipt printing works with. Everything referred to must outlive the printer.
struct ReceiptServices {
    // The service client whose open session downloads the receipt.
    const service::VoucherService& api;
    platform::Prompt& prompt;
    platform::PrinterSystem& printers;
    platform::SerialPort& serialPort;
    // Where the installation config ([Serial]) is found.
    platform::SettingsLocations locations;
    // The user's desktop folder, where a PDF goes when nothing can print it.
    std::function<QString()> desktopFolder;
    // Called as the PDF road begins, to show that printing is under way (may be empty).
    std::function<void()> announcePrinting;
};

// The receipt of a committed transaction, downloaded from the service and delivered to the
// printer the caller's settings choose: the serial thermal printer gets the marked-up text as
// printer commands, a print queue the PDF as a print job. Failures are shown as "Drucken
// fehlgeschlagen" with a description; they never end the program. It reads no per-user
// setting itself; the serial port's device comes from the installation config, read once per
// receipt.
class ServiceReceiptPrinter : public ReceiptPrinter {
public:
    static constexpr int kBaudRate = 19200;
    // The longest receipt text the serial printer is given, in characters (one byte each):
    // draining a longer one would hold the till for minutes.
    static constexpr qsizetype kMaxSerialText = 64 * 1024;

    explicit ServiceReceiptPrinter(ReceiptServices services);

    bool printReceipt(const service::ServiceAnswer& commitAnswer, const QString& transactionId,
                      const settings::PrinterChoice& printer) override;
    // Sends the marked-up text to the serial printer on port number port; "" when every byte
    // reached the printer, else a German description. A text longer than kMaxSerialText is
    // refused before the port is opened.
    QString sendToSerialPrinter(const QString& text, int port);

    static QString printFailedText() { return QStringLiteral("Drucken fehlgeschlagen"); }

private:
    bool printOnSerialPrinter(const service::ServiceAnswer& commitAnswer,
                              const QString& transactionId, int port);
    bool printThroughCups(const service::ServiceAnswer& commitAnswer, const QString& transactionId,
                          const QString& queue);
    bool saveOnDesktop(const QByteArray& bytes, const QString& pdfFile, const QString& reference);
    bool reportFailure(const QString& description);

    ReceiptServices m_services;
};

}  // namespace receipts
