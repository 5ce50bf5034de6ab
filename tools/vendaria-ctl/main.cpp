// vendaria-ctl: the terminal's service client on the command line, on the same settings and
// installation config as the terminal. Secrets are read from standard input, never from argv.

#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "booking/ServicePort.h"
#include "booking/Settling.h"
#include "cli/StandardOptions.h"
#include "journal/FileJournal.h"
#include "journal/Journal.h"
#include "journal/JournalReport.h"
#include "platform/CoreDumps.h"
#include "platform/SettingsLocations.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/QtSerialPort.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "platform/linux/UnixGroupMembership.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "service/AnswerText.h"
#include "service/ServiceStack.h"
#include "service/UncaughtException.h"
#include "settings/InstallationConfig.h"
#include "settings/MigrateMachineSettings.h"
#include "settings/PrinterChoice.h"
#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "vendaria-ctl/CtlCommand.h"
#include "vendaria-ctl/Doctor.h"
#include "vendaria-ctl/JournalCommand.h"
#include "vendaria-ctl/JournalPdf.h"
#include "vendaria-ctl/MetricsCommand.h"
#include "vendaria-ctl/StderrPrompt.h"

namespace {

// One line of standard input; on a terminal it is asked for and not echoed.
QString readSecretLine(const ctl::Command& command) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        std::fputs(command.kind == ctl::Command::Kind::Register ? "Portal-Kennwort: "
                                                                : "Mitarbeiter Code: ",
                   stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

// Wrong arguments: the usage on stderr, exit status 2.
int usageError() {
    std::fputs(ctl::usage().toLocal8Bit().constData(), stderr);
    return 2;
}

// Failures of the journal go to the user as the terminal shows them.
std::function<void(const QString&)> journalFailureReport(ctl::StderrPrompt& prompt) {
    return [&prompt](const QString& reason) {
        prompt.error(reason, journal::FileJournal::failureTitle());
    };
}

// vendaria-ctl doctor: the report on stdout, exit status 0 only when every check holds.
int diagnose(const platform::SettingsLocations& locations) {
    platform::CupsPrinterSystem printers;
    const platform::SysfsSerialPortProbe serialPorts;
    const platform::UnixGroupMembership groups;
    const platform::SystemClock clock;
    platform::PosixProcessRunner processRunner;
    const QList<ctl::Finding> findings =
        ctl::Doctor({locations, QCoreApplication::applicationDirPath(), printers, serialPorts,
                     groups, clock, processRunner})
            .run();
    for (const ctl::Finding& finding : findings) {
        std::fputs((ctl::formatFinding(finding) + QLatin1Char('\n')).toLocal8Bit().constData(),
                   stdout);
    }
    std::fputs((ctl::summaryLine(findings) + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    return ctl::allHold(findings) ? 0 : 1;
}

// The journal's report on the receipt printer of the "printer" setting: as a slip of narrow
// lines on the serial printer, as the receipts go, or as a PDF job on a CUPS printer.
QString printOnReceiptPrinter(const platform::SettingsLocations& locations,
                              const journal::JournalReport& report) {
    const settings::PrinterChoice printer =
        settings::TerminalSettings::read(settings::UserSettings(locations)).printer;
    platform::CupsPrinterSystem printers;
    if (!printer.choosesPrinter()) {
        return settings::noPrinterText();
    }
    if (printer.kind() == settings::PrinterChoice::Kind::PrintQueue) {
        QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/Buchungsjournal-XXXXXX.pdf"));
        const QByteArray bytes = ctl::journalPdf(journal::formatJournalText(report));
        if (!pdf.open() || pdf.write(bytes) != bytes.size() || !pdf.flush()) {
            return QStringLiteral("Das Journal kann nicht als PDF geschrieben werden.");
        }
        const platform::PrintResult job =
            printers.printFile(printer.text(), pdf.fileName(), QStringLiteral("Buchungsjournal"));
        if (job.accepted()) {
            return {};
        }
        return job.errorText.isEmpty() ? QStringLiteral("Der Druckauftrag wurde nicht angenommen.")
                                       : job.errorText;
    }
    ctl::StderrPrompt prompt;
    platform::PosixProcessRunner processRunner;
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt,
                                processRunner);
    platform::QtSerialPort serialPort;
    receipts::ServiceReceiptPrinter receipts(
        receipts::ReceiptServices{stack.api(), prompt, printers, serialPort, locations, {}, {}});
    return receipts.sendToSerialPrinter(journal::formatJournalSlip(report), printer.port());
}

// vendaria-ctl journal --settle: each uncertain booking of the report asked about, as the
// terminal asks in the background; what the service has is recorded as committed.
booking::SettleTally settleJournal(const platform::SettingsLocations& locations,
                                   const journal::JournalReport& report) {
    settings::migrateMachineSettings(locations);
    ctl::StderrPrompt prompt;
    platform::PosixProcessRunner processRunner;
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt,
                                processRunner);
    const platform::SystemClock clock;
    journal::FileJournal journal(locations, clock, QStringLiteral("vendaria-ctl"),
                                 journalFailureReport(prompt));
    booking::ServicePort port(stack.api());
    booking::Booking core(port, &journal);
    const booking::SettleTally tally = booking::settleUncertainBookings(core, report);
    stack.api().closeSession();
    return tally;
}

// vendaria-ctl journal: the report on stdout, messages on stderr; 2 for wrong arguments
// (no request).
int journal(const std::optional<ctl::JournalRequest>& request) {
    if (!request) {
        return usageError();
    }
    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    const QString folder =
        journal::journalFolder(settings::InstallationConfig(locations).dataFolder());
    const ctl::JournalOutput output = ctl::runJournal(
        *request, folder,
        [&locations](const journal::JournalReport& report) {
            return printOnReceiptPrinter(locations, report);
        },
        [](const QByteArray& bytes) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        },
        [&locations](const journal::JournalReport& report) {
            return settleJournal(locations, report);
        });
    std::fputs(output.err.toLocal8Bit().constData(), stderr);
    return output.exitCode;
}

// vendaria-ctl metrics: the figures on stdout or in the output file; 2 for wrong arguments.
int metrics(const std::optional<ctl::MetricsRequest>& request) {
    if (!request) {
        return usageError();
    }
    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    const platform::SystemClock clock;
    platform::PosixProcessRunner processRunner;
    const ctl::MetricsOutput output = ctl::runMetrics(
        *request, {locations, clock, [&] {
                       return ctl::checkDevice(locations, QCoreApplication::applicationDirPath(),
                                               clock, processRunner);
                   }});
    std::fwrite(output.out.constData(), 1, size_t(output.out.size()), stdout);
    std::fputs(output.err.toLocal8Bit().constData(), stderr);
    return output.exitCode;
}

// The answer on stdout; exit status 0 only for status "ok".
int report(const service::ServiceAnswer& answer) {
    std::fputs((ctl::printable(answer) + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    return service::statusIsOk(answer) ? 0 : 1;
}

// vendaria-ctl signoff: the answer on stdout, a failure also as a message on stderr.
int signOff() {
    const service::ServiceAnswer answer =
        ctl::signOffMachine(platform::SettingsLocations::fromEnvironment());
    if (!service::statusIsOk(answer)) {
        ctl::StderrPrompt().error(answer.value(QStringLiteral("message")).toText(),
                                  QStringLiteral("Gerät abmelden"));
    }
    return report(answer);
}

// A command for the voucher service, on the settings and enrolment the terminal uses; bookings
// from the command line are recorded in the journal as the terminal's are.
int callService(const ctl::Command& command) {
    const platform::SettingsLocations locations = platform::SettingsLocations::fromEnvironment();
    // As at the terminal's start: a till user without an enrolment of his own gets the machine's.
    settings::migrateMachineSettings(locations);
    ctl::StderrPrompt prompt;
    platform::PosixProcessRunner processRunner;
    service::ServiceStack stack(locations, QCoreApplication::applicationDirPath(), prompt,
                                processRunner);
    service::VoucherService& api = stack.api();
    platform::CupsPrinterSystem printers;
    platform::QtSerialPort serialPort;
    receipts::ServiceReceiptPrinter receipts(receipts::ReceiptServices{
        api,
        prompt,
        printers,
        serialPort,
        locations,
        [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); },
        {}});
    const platform::SystemClock clock;
    journal::FileJournal journal(locations, clock, QStringLiteral("vendaria-ctl"),
                                 journalFailureReport(prompt));
    // The "printer" setting, read once for this run.
    const ctl::ReceiptOutput output{
        receipts, settings::TerminalSettings::read(settings::UserSettings(locations)).printer};
    const service::ServiceAnswer answer = ctl::runCommand(
        api, command, [&command] { return readSecretLine(command); }, output, &journal);
    return report(answer);
}

QStringList commandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// A journal printed on a CUPS printer is drawn into a PDF, which needs fonts and with them a
// GUI application object; it needs no screen.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv, bool drawsPdf) {
    if (drawsPdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (drawsPdf) {
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// The command the arguments name, run; the journal's arguments are read before the
// application object exists, the others from it.
int runCommandLine(const QStringList& arguments,
                   const std::optional<ctl::JournalRequest>& journalRequest) {
    if (ctl::isJournal(arguments)) {
        return journal(journalRequest);
    }
    if (ctl::isMetrics(arguments)) {
        return metrics(ctl::parseMetrics(arguments));
    }
    const QStringList applicationArguments = QCoreApplication::arguments().mid(1);
    if (ctl::isDoctor(applicationArguments)) {
        return diagnose(platform::SettingsLocations::fromEnvironment());
    }
    if (ctl::isSignOff(applicationArguments)) {
        return signOff();
    }
    const auto command = ctl::parseCommand(applicationArguments);
    return command ? callService(*command) : usageError();
}

}  // namespace

int main(int argc, char** argv) {
    platform::switchOffCoreDumps();  // before any secret is in memory
    service::installTerminateReport();
    const std::string help = ctl::usage().toStdString();
    if (const auto answered =
            cli::answerStandardOption(argc, argv, {"vendaria-ctl", help, cli::kGerman})) {
        return *answered;
    }
    const QStringList arguments = commandLineArguments(argc, argv);
    const auto journalRequest = ctl::parseJournal(arguments, QDate::currentDate());
    const std::unique_ptr<QCoreApplication> app =
        makeApplication(argc, argv, journalRequest && journalRequest->print);
    return runCommandLine(arguments, journalRequest);
}
