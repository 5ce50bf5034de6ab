#include "vendaria-ctl/CtlCommand.h"

#include <QRegularExpression>
#include <QSaveFile>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "receipts/ReceiptDownload.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "service/AnswerText.h"
#include "service/CredentialMask.h"
#include "settings/PrinterChoice.h"
#include "settings/SignOffSteps.h"
#include "transport/JsonWriter.h"

namespace ctl {

namespace {

using service::ServiceAnswer;
using Kind = Command::Kind;

struct Verb {
    const char* name;
    Kind kind;
    int minArguments;  // after the verb
    int maxArguments;
};

constexpr Verb kVerbs[] = {
    {"register", Kind::Register, 1, 1}, {"check", Kind::Check, 0, 0},
    {"ping", Kind::Ping, 0, 0},         {"card-info", Kind::CardInfo, 1, 1},
    {"activate", Kind::Activate, 1, 2}, {"redeem", Kind::Redeem, 2, 2},
    {"commit", Kind::Commit, 1, 1},
};

const QString kOutputOption = QStringLiteral("--output");
const QString kTextOption = QStringLiteral("--text");

ServiceAnswer ownAnswer(const QString& status, const QString& message) {
    ServiceAnswer answer;
    answer.add(QStringLiteral("status"), status);
    answer.add(QStringLiteral("message"), message);
    return answer;
}

// register and check return a flag; what the service said is the answer of their request.
ServiceAnswer answerOfFlag(const service::VoucherService& api, const QString& noRequestMessage) {
    return api.lastAnswer().isEmpty() ? ownAnswer(QStringLiteral("error"), noRequestMessage)
                                      : api.lastAnswer();
}

ServiceAnswer ping(service::VoucherService& api) {
    const ServiceAnswer login = api.openSession();
    if (!service::statusIsOk(login)) {
        return login;
    }
    return api.pingSession().value_or(login);
}

ServiceAnswer refusalAnswer(const booking::Refusal& refusal) {
    return ownAnswer(QStringLiteral("error"), refusal.text);
}

// Why a checked card is not booked by the command.
QString wrongCardText(booking::CardCheckResult::Outcome outcome) {
    using Outcome = booking::CardCheckResult::Outcome;
    switch (outcome) {
        case Outcome::Sale:
            return QStringLiteral("Die Karte ist noch nicht verkauft; es gibt nichts einzulösen.");
        case Outcome::Redemption:
            return QStringLiteral("Die Karte ist bereits verkauft; sie kann nur eingelöst werden.");
        default:
            return QStringLiteral("Diese Karte wird an der Kasse nicht verkauft.");
    }
}

// activate and redeem: checked, chosen and reserved as the terminal books them.
ServiceAnswer book(service::VoucherService& api, const Command& command,
                   const QString& employeeCode, journal::BookingJournal* journal) {
    using Outcome = booking::CardCheckResult::Outcome;
    booking::ServicePort port(api);
    booking::Booking booking(port, journal);
    const booking::CardCheckResult check = booking.checkCard(command.argument);
    const Outcome wanted = command.kind == Kind::Activate ? Outcome::Sale : Outcome::Redemption;
    if (check.outcome != wanted) {
        return check.refusal.text.isEmpty()
                   ? ownAnswer(QStringLiteral("error"), wrongCardText(check.outcome))
                   : refusalAnswer(check.refusal);
    }
    if (const auto refusal = booking.chooseAmount(command.amount)) {
        return refusalAnswer(*refusal);
    }
    const booking::ReserveResult reserved = booking.reserve({employeeCode});
    if (reserved.outcome != booking::ReserveResult::Outcome::Reserved) {
        return refusalAnswer(reserved.refusal);
    }
    return reserved.answer;
}

// commit: completed as the terminal completes a booking, whose cashier does not send a commit
// again here; a commit without an answer is settled by asking for its receipt.
ServiceAnswer completeReservation(service::VoucherService& api, const QString& transactionId,
                                  journal::BookingJournal* journal) {
    booking::ServicePort port(api);
    const booking::CommitResult result =
        booking::Booking(port, journal).completeTransaction(transactionId, {});
    if (result.confirmedByReceipt) {
        return ownAnswer(QStringLiteral("ok"), booking::Booking::committedText(result.reference));
    }
    // Without an answer the commit may be stored: said so, with the id to commit again.
    const bool ownWords = result.answer.isEmpty() || result.uncertain;
    return ownWords ? refusalAnswer(result.refusal) : result.answer;
}

// receipt ID [--output FILE [--text]], the options in any order after the id.
std::optional<Command> parseReceipt(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1).startsWith(QLatin1String("--"))) {
        return std::nullopt;
    }
    Command command{Kind::Receipt, arguments.at(1), {}};
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        if (arguments.at(i) == kTextOption && !command.markedUpText) {
            command.markedUpText = true;
        } else if (arguments.at(i) == kOutputOption && command.outputFile.isEmpty() &&
                   i + 1 < arguments.size() && !arguments.at(i + 1).isEmpty()) {
            command.outputFile = arguments.at(++i);
        } else {
            return std::nullopt;
        }
    }
    if (command.markedUpText && command.outputFile.isEmpty()) {
        return std::nullopt;
    }
    return command;
}

// The receipt's bytes as the service delivered them, in the file (replaced as a whole), which
// only its owner may read, like the receipt the terminal leaves on the desktop. The download
// counts within the operation of the login before it.
ServiceAnswer saveReceipt(const service::VoucherService& api, const Command& command,
                          const ServiceAnswer& login) {
    const receipts::ReceiptDocument receipt = receipts::downloadReceipt(
        api, command.argument,
        command.markedUpText ? receipts::ReceiptForm::MarkedUpText : receipts::ReceiptForm::Pdf,
        api.timeLeftOf(login));
    if (!receipt.ok()) {
        return ownAnswer(QStringLiteral("error"), receipt.failure);
    }
    QSaveFile file(command.outputFile);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(receipt.bytes) != receipt.bytes.size() || !file.commit()) {
        return ownAnswer(QStringLiteral("error"),
                         QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                             .arg(command.outputFile, file.errorString()));
    }
    return ownAnswer(QStringLiteral("ok"),
                     QStringLiteral("Der Beleg wurde in %1 gespeichert.").arg(command.outputFile));
}

// The terminal's receipt printing; the job and a desktop file are named "Beleg-" + id. As at
// the counter after a commit, the download counts within the operation before it: the login.
ServiceAnswer printReceipt(const Command& command, const ReceiptOutput& output,
                           const ServiceAnswer& login) {
    ServiceAnswer answer = receipts::answerNamingReceipt(command.argument);
    answer.setOperationEnd(login.operationEnd());
    if (!output.printer.printReceipt(answer, command.argument, output.chosen)) {
        return ownAnswer(QStringLiteral("error"),
                         QStringLiteral("Der Beleg wurde nicht gedruckt."));
    }
    return ownAnswer(QStringLiteral("ok"), QStringLiteral("Der Beleg wurde ausgegeben."));
}

ServiceAnswer receipt(service::VoucherService& api, const Command& command,
                      const ReceiptOutput& output) {
    if (command.outputFile.isEmpty() && !output.chosen.choosesPrinter()) {
        return ownAnswer(QStringLiteral("error"),
                         settings::noPrinterText() +
                             QStringLiteral(" Mit --output DATEI wird er in DATEI gespeichert."));
    }
    const ServiceAnswer login = api.openSession();
    if (!service::statusIsOk(login)) {
        return login;
    }
    return command.outputFile.isEmpty() ? printReceipt(command, output, login)
                                        : saveReceipt(api, command, login);
}

}  // namespace

bool Command::needsSecret() const {
    return kind == Kind::Register || kind == Kind::Activate || kind == Kind::Redeem;
}

std::optional<Decimal> parseAmount(const QString& text) {
    static const QRegularExpression amount(QStringLiteral(R"(^-?\d+([.,]\d+)?$)"));
    if (!amount.match(text).hasMatch()) {
        return std::nullopt;
    }
    return Decimal::parse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

bool isDoctor(const QStringList& arguments) {
    return arguments == QStringList{QStringLiteral("doctor")};
}

bool isSignOff(const QStringList& arguments) {
    return arguments == QStringList{QStringLiteral("signoff")};
}

ServiceAnswer signOffMachine(const platform::SettingsLocations& locations) {
    const settings::MachineEnrolment left = settings::signOffMachine(locations);
    if (left != settings::MachineEnrolment::Removed) {
        return ownAnswer(QStringLiteral("error"), settings::machineSignOffFailure(left, locations));
    }
    return ownAnswer(QStringLiteral("ok"),
                     QStringLiteral("Das Gerät wurde vom Vendaria System abgemeldet."));
}

std::optional<Command> parseCommand(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return std::nullopt;
    }
    if (arguments.front() == QLatin1String("receipt")) {
        return parseReceipt(arguments);
    }
    for (const Verb& verb : kVerbs) {
        const int given = int(arguments.size()) - 1;
        if (arguments.front() != QLatin1String(verb.name) || given < verb.minArguments ||
            given > verb.maxArguments) {
            continue;
        }
        Command command{verb.kind, given > 0 ? arguments.at(1) : QString(), {}};
        if (given == 2) {
            const auto amount = parseAmount(arguments.at(2));
            if (!amount) {
                return std::nullopt;
            }
            command.amount = *amount;
        }
        return command;
    }
    return std::nullopt;
}

QString usage() {
    return QStringLiteral(
        "Aufruf: vendaria-ctl BEFEHL [ARGUMENTE]\n"
        "  register GERAETEKENNUNG    Gerät registrieren (Portal-Kennwort von stdin)\n"
        "  check                      Registrierung prüfen\n"
        "  ping                       Sitzung öffnen und auffrischen\n"
        "  card-info KARTENNUMMER     Karte abfragen\n"
        "  activate KARTENNUMMER [BETRAG]  Karte verkaufen, reserviert (Mitarbeiter Code von "
        "stdin)\n"
        "  redeem KARTENNUMMER BETRAG      Betrag einlösen, reserviert (Mitarbeiter Code von "
        "stdin)\n"
        "  commit TRANSAKTIONS-ID     reservierte Buchung abschließen\n"
        "  receipt TRANSAKTIONS-ID [--output DATEI [--text]]\n"
        "                             Beleg erneut drucken (Einstellung printer) oder als PDF\n"
        "                             bzw. mit --text als Bontext in DATEI speichern\n"
        "  doctor                     Einrichtung des Rechners prüfen: eine Zeile je Prüfung,\n"
        "                             Exit-Code 0 nur, wenn alle bestanden sind\n"
        "  journal [DATUM | --from DATUM --to DATUM] [--csv] [--print] [--settle]\n"
        "                             Buchungsjournal eines Tages (DATUM als JJJJ-MM-TT, ohne:\n"
        "                             heute) oder eines Zeitraums als Text, mit --csv für eine\n"
        "                             Tabellenkalkulation, mit --print auf dem Belegdrucker;\n"
        "                             mit --settle fragt es zuerst den Dienst nach jeder\n"
        "                             ungewissen Buchung und hält gespeicherte als gebucht fest;\n"
        "                             Exit-Code 1, wenn eine Datei nicht lesbar ist\n"
        "  signoff                    Gerät abmelden: eigene und rechnerweite Anmeldung löschen\n"
        "                             (rechnerweit nur als root: sudo vendaria-ctl signoff)\n"
        "  metrics [--output DATEI] [--check-service]\n"
        "                             Kennzahlen für Prometheus (Textformat) aus Journal und\n"
        "                             Statusdatei, ohne Anfrage an den Dienst; --output ersetzt\n"
        "                             DATEI als Ganzes, --check-service fragt den Dienst nach\n"
        "                             dem Gerät (höchstens 10 s)\n"
        "Beträge mit Dezimalpunkt oder -komma. Antwort als JSON auf stdout;\n"
        "Exit-Code 0 bei status \"ok\", 1 sonst, 2 bei falschem Aufruf.\n");
}

ServiceAnswer runCommand(service::VoucherService& api, const Command& command,
                         const std::function<QString()>& readSecret, const ReceiptOutput& receipts,
                         journal::BookingJournal* journal) {
    const QString secret = command.needsSecret() ? readSecret() : QString();
    ServiceAnswer answer;
    switch (command.kind) {
        case Kind::Register:
            api.registerDevice(command.argument, secret);
            answer = answerOfFlag(api, {});
            break;
        case Kind::Check:
            api.deviceCheck();
            answer = answerOfFlag(
                api, QStringLiteral(
                         "Es ist kein Gerätetoken gespeichert: das Gerät ist nicht registriert."));
            break;
        case Kind::Ping:
            answer = ping(api);
            break;
        case Kind::CardInfo:
            answer = api.cardInfo(command.argument);
            break;
        case Kind::Activate:
        case Kind::Redeem:
            answer = book(api, command, secret, journal);
            break;
        case Kind::Commit:
            answer = completeReservation(api, command.argument, journal);
            break;
        case Kind::Receipt:
            answer = receipt(api, command, receipts);
            break;
    }
    api.closeSession();
    return answer;
}

QString printable(const ServiceAnswer& answer) {
    return service::maskAnswerTokens(JSON::writeJson(JsonValue(answer)));
}

}  // namespace ctl
