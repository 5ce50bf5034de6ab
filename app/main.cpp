// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>

#include "platform/Clock.h"
#include "platform/CoreDumps.h"
#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "service/HashTool.h"
#include "service/RequestLog.h"
#include "service/VendariaApi.h"
#include "shell/GutscheinBrakfeldAktiv.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/PrimaryScreen.h"

int main(int argc, char** argv) {
    platform::switchOffCoreDumps();  // before any secret is in memory
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VendariaRetailer"));

    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    platform::SystemClock clock;
    platform::PosixProcessRunner runner;
    ui::MessageBoxPrompt prompt;
    platform::CupsPrinterSystem printers;
    ui::PrimaryScreen screen;
    platform::SysfsSerialPortProbe serialPorts;
    const service::RequestLog log(locations, clock);
    const service::CommandCapture hashTool(QCoreApplication::applicationDirPath(), runner, log);
    service::VendariaApi api(locations, log, hashTool, prompt);

    shell::GutscheinBrakfeldAktiv window(
        shell::ShellServices{prompt, printers, screen, locations, api, serialPorts});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
