/*
 * Runs the start-up sequence and decides which panel the user gets first. Without a stored token
 * it stops at the registration panel and does not contact the service. Otherwise the connect panel
 * is shown while the printer is checked and the window is adapted to the system code; then the
 * service's device check chooses between the card number panel and registration. Printer problems
 * are reported but do not stop the sequence.
 */
#include "shell/StartUp.h"

#include <QDate>

#include "journal/JournalRetention.h"
#include "platform/PrinterSystem.h"
#include "platform/Prompt.h"
#include "service/TerminalStatus.h"
#include "service/VoucherService.h"
#include "settings/MigrateMachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/SystemCodes.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "shell/LogoArea.h"
#include "shell/MainWindow.h"
#include "shell/StatusPanels.h"

namespace shell {

namespace {

const QString kBreak = QStringLiteral("\r\n");

}  // namespace

StartUp::StartUp(MainWindow& window, ConnectPanel& connectPanel, ShellServices services)
    : m_window(window), m_connectPanel(connectPanel), m_services(std::move(services)) {}

void StartUp::run() {
    // Comes before the first read of the settings, so that the token and the terminal settings are
    // read after the migration.
    settings::migrateMachineSettings(m_services.locations);
    removeOldJournals();
    const settings::UserSettings store(m_services.locations);
    if (settings::trimSpaces(store.read(settings::Key::token)).isEmpty()) {
        m_window.showRegistrationPanel();
        m_window.processPendingEvents();
        return;
    }
    m_window.showConnectPanel();
    // The steps below run without returning to the event loop, so pending events are handled here
    // to let the connect panel appear first.
    m_window.processPendingEvents();

    const settings::TerminalSettings chosen = settings::TerminalSettings::read(store);
    // Only a print queue can be looked up by name; for any other kind no check runs and no result
    // goes to the status.
    if (chosen.printer.kind() == settings::PrinterChoice::Kind::PrintQueue) {
        checkPrinter(chosen.printer.text());
    }
    if (!chosen.system.isEmpty()) {
        adaptToSystem(chosen.system);
    }
    if (m_services.api.deviceCheck()) {
        m_window.showPanel(panels::PanelId::CardNumberPanel);
        // Must follow showPanel, because settling requires an idle till, which includes the card
        // number panel being shown.
        m_window.settleInBackground();
    } else {
        m_window.showRegistrationPanel();
        m_window.processPendingEvents();
    }
}

// The booking journal's files go once they are older than the installation's keeping time.
void StartUp::removeOldJournals() {
    journal::removeExpiredJournalFiles(m_services.locations, QDate::currentDate());
}

// The two checks are independent, so both messages can appear in one start. The status gets true
// only when both pass: if the printing system answers but the printer is not listed, one message
// appears and false is recorded.
void StartUp::checkPrinter(const QString& printer) {
    const bool schedulerAnswers = m_services.printers.printingSystemAnswers();
    if (!schedulerAnswers) {
        m_services.prompt.error(readerMissingText(), readerMissingTitle());
    }
    const bool installed =
        m_services.printers.installedPrinters().contains(printer, Qt::CaseSensitive);
    if (!installed) {
        m_services.prompt.error(printerMissingText(printer), printerMissingTitle());
    }
    if (m_services.status != nullptr) {
        m_services.status->printerChecked(schedulerAnswers && installed);
    }
}

void StartUp::adaptToSystem(const QString& system) {
    m_window.logos().setLogoVisible(logoIndexOf(system), true);
    m_window.logos().setLogoVisible(0, false);

    // A code that is not in the table keeps the window title and the connecting text as they are;
    // only the logos have changed by then.
    const settings::SystemCode* known = settings::findSystemCode(system);
    if (known == nullptr) {
        return;
    }
    m_window.setWindowTitle(known->windowTitle);
    if (!known->connectBrand.isEmpty()) {
        // The word must be spelled as in ConnectPanel's initial text. With the brand "Muster", the
        // label reads "Verbindung zum Muster Portal wird hergestellt."
        m_connectPanel.setConnectingText(m_connectPanel.connectingText().replace(
            QStringLiteral("Vendaria"), known->connectBrand));
    }
}

QString StartUp::readerMissingTitle() {
    return QStringLiteral("Adobe Acrobat Reader nicht gefunden");
}

QString StartUp::readerMissingText() {
    return QStringLiteral("Es ist kein Adobe Acrobat Reader installiert.") + kBreak + kBreak +
           QStringLiteral("Bitte installieren Sie die nötige Software.") + kBreak + kBreak +
           readerDownloadAddress();
}

QString StartUp::printerMissingTitle() {
    return QStringLiteral("Bon-Drucker nicht gefunden");
}

// The name stands on a line of its own, as " > > Bon < < ", with a blank line above and below.
QString StartUp::printerMissingText(const QString& printer) {
    return QStringLiteral("Der eingestellte Drucker") + kBreak + kBreak + QStringLiteral(" > > ") +
           printer + QStringLiteral(" < < ") + kBreak + kBreak +
           QStringLiteral("wurde nicht gefunden.");
}

QString StartUp::readerDownloadAddress() {
    // On this platform the PDF receipts are printed through CUPS.
    return QStringLiteral("https://openprinting.github.io/cups/");
}

}  // namespace shell
