// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>

#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "service/ServiceStack.h"
#include "shell/GutscheinBrakfeldAktiv.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/PrimaryScreen.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VendariaRetailer"));

    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    ui::MessageBoxPrompt prompt;
    platform::CupsPrinterSystem printers;
    ui::PrimaryScreen screen;
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt);

    shell::GutscheinBrakfeldAktiv window(
        shell::ShellServices{prompt, printers, screen, locations, stack.api()});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
