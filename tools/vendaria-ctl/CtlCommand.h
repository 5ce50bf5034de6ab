#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "money/Decimal.h"
#include "platform/SettingsLocations.h"
#include "service/VoucherService.h"
#include "settings/PrinterChoice.h"

namespace receipts {
class ServiceReceiptPrinter;
}

namespace journal {
class BookingJournal;
}  // namespace journal

namespace ctl {

// One command line of vendaria-ctl, checked before anything is sent.
struct Command {
    enum class Kind { Register, Check, Ping, CardInfo, Activate, Redeem, Commit, Receipt };
    Kind kind;
    QString argument;  // device code, card number or transaction id
    Decimal amount;
    // receipt: the file to save it in instead of printing it, and whether as marked-up text.
    QString outputFile = {};
    bool markedUpText = false;
    // Whether the command needs a secret from standard input (portal password, employee code).
    bool needsSecret() const;
};

// The command of the arguments (without the program name); nullopt when they are not valid.
std::optional<Command> parseCommand(const QStringList& arguments);

// Whether the arguments ask for the diagnosis (vendaria-ctl doctor, see Doctor.h).
bool isDoctor(const QStringList& arguments);

// Whether the arguments ask to sign this PC off (vendaria-ctl signoff).
bool isSignOff(const QStringList& arguments);

// Deletes the caller's enrolment and the machine-wide one, as the terminal's sign-off does,
// without a service call; status "ok" only when no machine-wide enrolment is left, "error" with
// the reason when it stays or could be neither read nor removed.
service::ServiceAnswer signOffMachine(const platform::SettingsLocations& locations);

// An amount as typed: digits with a decimal point or comma, optionally negative.
std::optional<Decimal> parseAmount(const QString& text);

QString usage();

// How the receipt command prints: the printer, and the choice of the "printer" setting as
// read for this run.
struct ReceiptOutput {
    receipts::ServiceReceiptPrinter& printer;
    settings::PrinterChoice chosen;
};

// Runs the command and returns the service's answer (for register and check, the answer
// of their request; for receipt, and when nothing was sent, an answer of this tool). Sales,
// redemptions and commits go through the booking core, as in the terminal: the card is
// checked first, and a booking its rules refuse is not sent (an answer of this tool says why).
// Closes the session it opened. readSecret is called only for commands that need one; receipts
// prints the receipt of the receipt command; journal, when given, records the booking steps.
service::ServiceAnswer runCommand(service::VoucherService& api, const Command& command,
                                  const std::function<QString()>& readSecret,
                                  const ReceiptOutput& receipts,
                                  journal::BookingJournal* journal = nullptr);

// The answer as printed: JSON text with every token masked.
QString printable(const service::ServiceAnswer& answer);

}  // namespace ctl
