// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>
#include <QStandardPaths>
#include <optional>

#include "cli/StandardOptions.h"
#include "journal/FileJournal.h"
#include "journal/StatusJournal.h"
#include "platform/Clock.h"
#include "platform/CoreDumps.h"
#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/QtSerialPort.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "service/ServiceStack.h"
#include "service/TerminalStatus.h"
#include "service/UncaughtException.h"
#include "shell/MainWindow.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/PrimaryScreen.h"

namespace {

constexpr cli::ProgramText kProgram{
    "vendaria-retailer",
    "Aufruf: vendaria-retailer\n"
    "Das Kassenterminal des Vendaria Gutscheinsystems: Gutscheinkarten prüfen, verkaufen\n"
    "und einlösen. Es nimmt keine Argumente; die Installation beschreibt\n"
    "Vendaria/terminal.conf in $XDG_CONFIG_HOME oder $XDG_CONFIG_DIRS (/etc/xdg).\n"
    "Einstellungen im Programm mit Strg+E.\n",
    cli::kGerman};

}  // namespace

int main(int argc, char** argv) {
    platform::switchOffCoreDumps();  // before any secret is in memory
    service::installTerminateReport();
    // Answered before the window system is reached, so that they work without a display.
    if (const auto answered = cli::answerStandardOption(argc, argv, kProgram)) {
        return *answered;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VendariaRetailer"));
    // The terminal takes no arguments; the toolkit has taken its own (-platform ...) by now.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        return cli::refuseArgument(arguments.at(1).toStdString(), kProgram);
    }

    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    ui::MessageBoxPrompt prompt;
    platform::CupsPrinterSystem printers;
    ui::PrimaryScreen screen;
    platform::SysfsSerialPortProbe serialPorts;
    platform::PosixProcessRunner processRunner;
    // What a monitoring system reads of the running terminal (vendaria-ctl metrics).
    platform::SystemClock clock;
    service::TerminalStatus status(locations, clock);
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt,
                                processRunner, service::StackSeams{.status = &status});
    platform::QtSerialPort serialPort;
    // Built by the window, which hands in its "Drucken" sign; it outlives the window.
    std::optional<receipts::ServiceReceiptPrinter> receipts;
    auto makeReceipts = [&](std::function<void()> announcePrinting) -> receipts::ReceiptPrinter& {
        return receipts.emplace(receipts::ReceiptServices{
            stack.api(), prompt, printers, serialPort, locations,
            [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); },
            std::move(announcePrinting)});
    };

    // Every booking step is recorded; a journal that cannot be written is reported once.
    journal::StatusJournal journal(locations, clock, QStringLiteral("vendaria-retailer"), status,
                                   [&prompt](const QString& reason) {
                                       prompt.error(reason, journal::FileJournal::failureTitle());
                                   });

    shell::MainWindow window(shell::ShellServices{prompt, printers, screen, locations, stack.api(),
                                                  serialPorts, journal, makeReceipts, clock,
                                                  &status});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
