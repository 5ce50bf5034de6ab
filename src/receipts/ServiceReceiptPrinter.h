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
    // The per-user settings ("printer") and the installation config ([Serial]).
    platform::SettingsLocations locations;
    // The user's desktop folder, where a PDF goes when nothing can print it.
    std::function<QString()> desktopFolder;
    // Called as the PDF road begins, to show that printing is under way (may be empty).
    std::function<void()> announcePrinting;
};

// The receipt of a committed transaction, downloaded from the service and delivered to the
// printer of the "printer" setting: the serial thermal printer ("A2 Micro an COMn") gets the
// marked-up text as printer commands, any other printer the PDF as a print job. Failures are
// shown as "Drucken fehlgeschlagen" with a description; they never end the program.
class ServiceReceiptPrinter : public ReceiptPrinter {
public:
    static constexpr int kBaudRate = 19200;
    // The longest receipt text the serial printer is given, in characters (one byte each):
    // draining a longer one would hold the till for minutes.
    static constexpr qsizetype kMaxSerialText = 64 * 1024;

    explicit ServiceReceiptPrinter(ReceiptServices services);

    bool printReceipt(const service::ServiceAnswer& commitAnswer,
                      const QString& transactionId) override;
    // The same, telling whether the receipt came out (or was saved on the desktop) without
    // a failure.
    bool deliverReceipt(const service::ServiceAnswer& commitAnswer, const QString& transactionId);
    // Whether the "printer" setting chooses a printer (see settings::choosesNoPrinter).
    bool hasPrinter() const;
    // Sends the marked-up text to the serial printer of the "printer" setting; "" when every
    // byte reached the printer, else a German description. A text longer than kMaxSerialText
    // is refused before the port is opened.
    QString printSerialReceipt(const QString& text);

    static QString printFailedText() { return QStringLiteral("Drucken fehlgeschlagen"); }

private:
    bool serialRoad(const service::ServiceAnswer& commitAnswer, const QString& transactionId);
    bool pdfRoad(const service::ServiceAnswer& commitAnswer, const QString& transactionId);
    bool saveOnDesktop(const QByteArray& bytes, const QString& pdfFile, const QString& reference);
    QString printerSetting() const;
    bool reportFailure(const QString& description);

    ReceiptServices m_services;
};

}  // namespace receipts
