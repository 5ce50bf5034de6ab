#pragma once

#include <QString>

#include "shell/ShellServices.h"

namespace shell {

class ConnectPanel;
class MainWindow;

// The one-time start-up at the first activation of the main window: takes over the
// machine-wide settings, checks the enrolment and the receipt printer, adapts title, texts and
// logo to the system code, and asks the service whether it still knows this device; when it
// does, the journal's uncertain bookings that are due are settled in the background.
class StartUp {
public:
    StartUp(MainWindow& window, ConnectPanel& connectPanel, ShellServices services);

    void run();

    // Texts of the printer check.
    static QString readerMissingTitle();
    static QString readerMissingText();
    static QString printerMissingTitle();
    static QString printerMissingText(const QString& printer);
    // Where the missing PDF printing software can be had.
    static QString readerDownloadAddress();

private:
    void removeOldJournals();
    void checkPrinter(const QString& printer);
    void adaptToSystem(const QString& system);

    MainWindow& m_window;
    ConnectPanel& m_connectPanel;
    ShellServices m_services;
};

}  // namespace shell
