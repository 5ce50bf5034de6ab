// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>
#include <QStandardPaths>
#include <optional>

#include "platform/CoreDumps.h"
#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/QtSerialPort.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "service/ServiceStack.h"
#include "shell/GutscheinBrakfeldAktiv.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/PrimaryScreen.h"
#include "workflows/receipts/ServiceReceiptPrinter.h"

int main(int argc, char** argv) {
    platform::switchOffCoreDumps();  // before any secret is in memory
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VendariaRetailer"));

    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    ui::MessageBoxPrompt prompt;
    platform::CupsPrinterSystem printers;
    ui::PrimaryScreen screen;
    platform::SysfsSerialPortProbe serialPorts;
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt);
    platform::QtSerialPort serialPort;
    // Built by the window, which hands in its "Drucken" sign; it outlives the window.
    std::optional<workflows::ServiceReceiptPrinter> receipts;
    auto makeReceipts = [&](std::function<void()> announcePrinting) -> workflows::ReceiptPrinter& {
        return receipts.emplace(workflows::ReceiptServices{
            stack.api(), prompt, printers, serialPort, locations,
            [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); },
            std::move(announcePrinting)});
    };

    shell::GutscheinBrakfeldAktiv window(shell::ShellServices{
        prompt, printers, screen, locations, stack.api(), serialPorts, makeReceipts});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
