// vendaria-retailer: builds the real seams and shows the main window.

#include <QApplication>

#include "Clock.h"
#include "CupsPrinterSystem.h"
#include "GutscheinBrakfeldAktiv.h"
#include "HashTool.h"
#include "MessageBoxPrompt.h"
#include "PosixProcessRunner.h"
#include "PrimaryScreen.h"
#include "RequestLog.h"
#include "SettingsLocations.h"
#include "VendariaApi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VendariaRetailer"));

    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    platform::SystemClock clock;
    platform::PosixProcessRunner runner;
    platform::MessageBoxPrompt prompt;
    platform::CupsPrinterSystem printers;
    platform::PrimaryScreen screen;
    const service::RequestLog log(locations, clock);
    const service::CommandCapture hashTool(QCoreApplication::applicationDirPath(), runner, log);
    service::VendariaApi api(locations, log, hashTool, prompt);

    shell::GutscheinBrakfeldAktiv window(
        shell::ShellServices{prompt, printers, screen, locations, api});
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
