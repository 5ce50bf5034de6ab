// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>

#include "platform/CoreDumps.h"
#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "service/ServiceStack.h"
#include "shell/GutscheinBrakfeldAktiv.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/PrimaryScreen.h"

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

    shell::GutscheinBrakfeldAktiv window(
        shell::ShellServices{prompt, printers, screen, locations, stack.api(), serialPorts});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
