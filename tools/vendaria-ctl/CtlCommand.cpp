#include "vendaria-ctl/CtlCommand.h"

#include <QRegularExpression>

#include "service/CredentialMask.h"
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

ServiceAnswer ownAnswer(const QString& status, const QString& message) {
    ServiceAnswer answer;
    answer.add(QStringLiteral("status"), status);
    answer.add(QStringLiteral("message"), message);
    return answer;
}

// register and check return a flag; what the service said is the answer of their request.
ServiceAnswer answerOfFlag(const service::VendariaApi& api, const QString& noRequestMessage) {
    return api.lastAnswer().isEmpty() ? ownAnswer(QStringLiteral("error"), noRequestMessage)
                                      : api.lastAnswer();
}

ServiceAnswer ping(service::VendariaApi& api) {
    const ServiceAnswer login = api.OpenSession();
    if (!succeeded(login)) {
        return login;
    }
    return api.PingSession().value_or(login);
}

}  // namespace

bool succeeded(const ServiceAnswer& answer) {
    const JsonValue& status = answer.value(QStringLiteral("status"));
    return status.isText() && status.toText() == QLatin1String("ok");
}

bool Command::needsSecret() const {
    return kind == Kind::Register || kind == Kind::Activate || kind == Kind::Redeem;
}

std::optional<double> parseAmount(const QString& text) {
    static const QRegularExpression amount(QStringLiteral(R"(^-?\d+([.,]\d+)?$)"));
    if (!amount.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<Command> parseCommand(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return std::nullopt;
    }
    for (const Verb& verb : kVerbs) {
        const int given = int(arguments.size()) - 1;
        if (arguments.front() != QLatin1String(verb.name) || given < verb.minArguments ||
            given > verb.maxArguments) {
            continue;
        }
        Command command{verb.kind, given > 0 ? arguments.at(1) : QString()};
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
        "Beträge mit Dezimalpunkt oder -komma. Antwort als JSON auf stdout;\n"
        "Exit-Code 0 bei status \"ok\", 1 sonst, 2 bei falschem Aufruf.\n");
}

ServiceAnswer runCommand(service::VendariaApi& api, const Command& command,
                         const std::function<QString()>& readSecret) {
    const QString secret = command.needsSecret() ? readSecret() : QString();
    ServiceAnswer answer;
    switch (command.kind) {
        case Kind::Register:
            api.deviceregister(command.argument, secret);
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
            answer = api.cardgetinfo(command.argument);
            break;
        case Kind::Activate:
            answer = api.CardActiviete(command.argument, secret, command.amount, true, QString());
            break;
        case Kind::Redeem:
            answer = api.CardRedeem(command.argument, secret, command.amount, true, QString());
            break;
        case Kind::Commit:
            answer = api.Transactionecommit(command.argument, QString(), QString());
            break;
    }
    api.CloseSession();
    return answer;
}

QString printable(const ServiceAnswer& answer) {
    return service::MaskAnswerTokens(JSON::WriteJson(JsonValue(answer)));
}

}  // namespace ctl
