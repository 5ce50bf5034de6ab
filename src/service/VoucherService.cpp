#include "service/VoucherService.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <new>

#include "generated/Version.h"
#include "service/CredentialMask.h"
#include "service/HashTool.h"
#include "service/RequestLog.h"
#include "service/TerminalStatus.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "transport/Decimal.h"
#include "transport/Http.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"
#include "transport/StringBuilder.h"
#include "transport/Windows1252.h"

namespace service {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kStatus = QStringLiteral("status");
const QString kMessage = QStringLiteral("message");
const QString kToken = QStringLiteral("token");
const QString kOk = QStringLiteral("ok");
const QString kSessions = QStringLiteral("sessions");
const QString kResponseHeader = QStringLiteral("===== Response =====");
const QString kErrorTitle = QStringLiteral("Es ist ein Fehler beim Vendaria Dienst aufgetreten");
constexpr int kMaxRelogins = 3;

using std::chrono::milliseconds;
using std::chrono::seconds;

// Paths that never open a session on their own.
bool opensNoSession(const QString& path) {
    return path == QLatin1String("devices/register") || path == kSessions ||
           path == QLatin1String("devices/me");
}

// A failure inside one exchange, told to the caller as "Code:" number and "Message:" text.
// The numbers are the classic runtime error numbers the terminal has always reported.
struct DispatchFailure {
    int number;
    QString description;
};

constexpr int kInvalidCall = 5;
constexpr int kOutOfMemory = 7;
constexpr int kTypeMismatch = 13;
constexpr int kInvalidUseOfNull = 94;

QString describeError(int number) {
    switch (number) {
        case StringBuilderError::kInvalidArgument:
            return QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
        case StringBuilderError::kOverflow:
            return QStringLiteral("Überlauf");
        case kOutOfMemory:
            return QStringLiteral("Nicht genügend Speicher");
        case StringBuilderError::kSubscriptOutOfRange:
            return QStringLiteral("Index außerhalb des gültigen Bereichs");
        case kTypeMismatch:
            return QStringLiteral("Typen unverträglich");
        case kInvalidUseOfNull:
            return QStringLiteral("Unzulässige Verwendung von Null");
        default:
            return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
}

DispatchFailure numbered(int number) {
    return {number, describeError(number)};
}

// The failure being handled, as number and description.
DispatchFailure currentFailure() {
    try {
        throw;
    } catch (const DispatchFailure& failure) {
        return failure;
    } catch (const StringBuilderError& e) {
        return numbered(e.number());
    } catch (const JsonConversionError&) {
        return numbered(kTypeMismatch);
    } catch (const std::bad_alloc&) {
        return numbered(kOutOfMemory);
    } catch (const std::exception& e) {
        return {kInvalidCall, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return numbered(kInvalidCall);
    }
}

// HTTP 502, 503 and 504 come from a gateway in front of the service (a proxy or load balancer),
// whatever the body says: the service's own answer did not arrive, and the request may have
// reached it and been carried out.
bool isGatewayStatus(long httpStatus) {
    return httpStatus == 502 || httpStatus == 503 || httpStatus == 504;
}

QString gatewayText(long httpStatus) {
    return QStringLiteral("Statt des Vendaria Dienstes hat ein Gateway geantwortet (HTTP %1)")
        .arg(httpStatus);
}

QString timeUpText(long boundSeconds) {
    return QStringLiteral("Der Vorgang hat sein Zeitlimit von %1 Sekunden erreicht")
        .arg(boundSeconds);
}

ServiceAnswer ownAnswer(const QString& status, const QString& message) {
    ServiceAnswer answer;
    answer.add(kStatus, status);
    answer.add(kMessage, message);
    return answer;
}

// Text form of a member for the operations' own checks; null or a container reads as "".
QString textOf(const JsonValue& value) {
    try {
        return value.toText();
    } catch (const JsonConversionError&) {
        return {};
    }
}

QString statusText(const ServiceAnswer& answer) {
    return textOf(answer.value(kStatus));
}

// The status the dispatcher acts on; a null status is a failure of the exchange.
QString statusForDispatch(const ServiceAnswer& answer) {
    const JsonValue& status = answer.value(kStatus);
    if (status.isNull()) {
        throw numbered(kInvalidUseOfNull);
    }
    return status.toText();
}

JsonValue dataMember(const ServiceAnswer& answer, const QString& key) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? data->value(key) : JsonValue();
}

void addAdditional(JsonObject& list, const QString& additional) {
    const QString trimmed = settings::trimSpaces(additional);
    if (!trimmed.isEmpty()) {
        list.add(QStringLiteral("additional"), trimmed);
    }
}

// A character outside Windows-1252 would go out as "?" and start a query; braces could
// spell the "{token}" placeholder.
bool changesPath(QChar c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
        return false;  // the usual card number or transaction id, decided at once
    }
    static const QString special = QStringLiteral("/\\?#%{}");
    return special.contains(c) || c.isSpace() || c.category() == QChar::Other_Control ||
           !Windows1252::canEncode(QStringView(&c, 1));
}

// A document that is the service's answer "session_expired" instead of the one asked for.
bool isExpiredSession(const Http::Document& document) {
    if (!document.bytes.startsWith('{')) {
        return false;
    }
    const JsonValue parsed = JSON::parseJson(Windows1252::decode(document.bytes));
    const JsonObject* answer = parsed.asObject();
    return answer != nullptr && textOf(answer->value(kStatus)) == QLatin1String("session_expired");
}

// Marks the time inside openSession, restoring the earlier state on every exit.
class LoginScope {
public:
    explicit LoginScope(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~LoginScope() { m_flag = m_before; }
    LoginScope(const LoginScope&) = delete;
    LoginScope& operator=(const LoginScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

}  // namespace

VoucherService::VoucherService(platform::SettingsLocations locations, const RequestLog& log,
                               const CommandCapture& hashTool, platform::Prompt& prompt,
                               const platform::Clock& clock, HttpLimits limits,
                               TerminalStatus* status)
    : m_locations(std::move(locations)),
      m_settings(m_locations),
      m_settingsReader(m_settings),
      m_config(m_locations),
      m_log(log),
      m_hashTool(hashTool),
      m_prompt(prompt),
      m_clock(clock),
      m_limits(limits),
      m_status(status) {}

// ---- the bound of one operation ----

// Holds the end of one operation for every call nested in it (logins, re-logins, hashing-tool
// runs); only the outermost call sets and clears it.
class VoucherService::OperationScope {
public:
    OperationScope(std::optional<milliseconds>& end, milliseconds endIfOutermost)
        : m_end(end), m_outermost(!end.has_value()) {
        if (m_outermost) {
            m_end = endIfOutermost;
        }
    }
    ~OperationScope() {
        if (m_outermost) {
            m_end.reset();
        }
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    std::optional<milliseconds>& m_end;
    bool m_outermost;
};

VoucherService::OperationScope VoucherService::beginOperation() {
    return beginOperation(seconds(m_limits.operationSeconds));
}

VoucherService::OperationScope VoucherService::beginOperation(seconds bound) {
    return OperationScope(m_operationEnd, m_clock.steadyTime() + bound);
}

// Outside an operation, one would have the whole bound.
milliseconds VoucherService::leftUntil(std::optional<milliseconds> end) const {
    return end ? *end - m_clock.steadyTime() : milliseconds(seconds(m_limits.operationSeconds));
}

milliseconds VoucherService::timeLeft() const {
    return leftUntil(m_operationEnd);
}

milliseconds VoucherService::timeLeftOf(const ServiceAnswer& answer) const {
    return leftUntil(answer.operationEnd());
}

// The deadline of the next request: its own limit, shortened to what is left of the
// operation; nothing is sent in the last second.
long VoucherService::attemptDeadlineSeconds() const {
    const long left = std::chrono::duration_cast<seconds>(timeLeft()).count();
    if (left < 1) {
        throw Http::TransferFailure(Http::TransferFailure::Reason::DeadlinePassed,
                                    timeUpText(m_limits.operationSeconds));
    }
    return std::min(m_limits.deadlineSeconds, left);
}

// ---- dispatcher ----

// What one call of request reads once from the settings and the installation config.
struct VoucherService::Exchange {
    QString baseUrl;
    Http::Options http;
    RequestLog::Target log;
};

VoucherService::Exchange VoucherService::prepareExchange() const {
    const QStringList stored =
        m_settingsReader.readEach({settings::Key::log, settings::Key::system});
    const settings::InstallationConfig::Snapshot config = m_config.read();
    Exchange exchange;
    exchange.log = m_log.target(stored.at(0), config);
    exchange.baseUrl = config.serviceUrl(settings::trimSpaces(stored.at(1)));
    // Plain HTTP needs no trust: the CA file is read only for https.
    const bool secure = exchange.baseUrl.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    exchange.http = secure ? transportOptions(config) : limitsOnly();
    return exchange;
}

Http::Options VoucherService::limitsOnly() const {
    Http::Options options;
    options.connectTimeoutSeconds = m_limits.connectTimeoutSeconds;
    options.stallSeconds = m_limits.stallSeconds;
    options.deadlineSeconds = m_limits.deadlineSeconds;
    options.maxAnswerBytes = m_limits.maxAnswerBytes;
    return options;
}

Http::Options VoucherService::transportOptions() const {
    return transportOptions(m_config.read());
}

Http::Options VoucherService::transportOptions(
    const settings::InstallationConfig::Snapshot& config) const {
    Http::Options options = limitsOnly();
    options.caFile = config.caFile();
    options.trust = m_trust.storeFor(options.caFile);
    return options;
}

ServiceAnswer VoucherService::request(const QString& method, QString path, JsonObject params,
                                      ErrorBox box) {
    const OperationScope operation = beginOperation();
    ServiceAnswer answer;
    try {
        const Exchange exchange = prepareExchange();
        exchange.log.write(QStringLiteral("===== Request ====="));
        if (!opensNoSession(path) && m_sessionToken.isEmpty()) {
            openSession(box);
        }
        if (exchange.log.isOn()) {
            exchange.log.write(maskRequestLine(requestLine(path, params), knownSecrets()));
        }
        if (!m_sessionToken.isEmpty() && !params.contains(kToken)) {
            path.replace(QLatin1String("{token}"), m_sessionToken);
            params.add(kToken, m_sessionToken);
        }
        answer = sendAttempts(exchange, method, path, params, box);
    } catch (...) {
        const DispatchFailure failure = currentFailure();
        answer = ownAnswer(QStringLiteral("error"),
                           connectionFailureMessage(failure.number, failure.description));
    }
    // What the answer says is shown, logged, journalled and printed: never with what the
    // request carried.
    secretsOf(params).applyTo(answer);
    if (m_status != nullptr && answer.cameFromService()) {
        m_status->serviceAnswered();
    }
    if (box == ErrorBox::Shown && statusText(answer) == QLatin1String("ERROR")) {
        showServiceError(textOf(answer.value(kMessage)));
    }
    answer.setOperationEnd(m_operationEnd);
    // Kept after the box: a request sent from inside it (a ping) must not take its place.
    m_lastAnswer = answer;
    return answer;
}

ServiceAnswer VoucherService::sendAttempts(const Exchange& exchange, const QString& method,
                                           const QString& path, JsonObject& params, ErrorBox box) {
    int relogins = 0;
    for (;;) {
        const SecretMask sent = secretsOf(params);
        const QString answerText = sendOnce(exchange, method, path, params, sent);
        JSON::ReadReport report = AnswerMask::tokenReport();
        JsonValue parsed = JSON::parseJson(answerText, report);
        const QString parseErrors = JSON::parseErrors();
        if (parsed.isArray()) {
            throw numbered(kTypeMismatch);
        }
        if (!parseErrors.isEmpty() || !parsed.isObject()) {
            // Error lines quote the answer's text, which may hold a token or part of one: the
            // log and the message show them masked.
            const QString errors =
                parseErrors.isEmpty()
                    ? QStringLiteral("Invalid JSON")
                    : sent.apply(AnswerMask(answerText, parsed, report, knownSecrets()).errors());
            exchange.log.write({kResponseHeader, QStringLiteral("ERROR: ") + errors});
            return ownAnswer(QStringLiteral("error"), unreadableAnswerMessage(errors));
        }
        // Written back only for the log: with the log off nobody reads the text.
        if (exchange.log.isOn()) {
            const AnswerMask mask(answerText, parsed, report, knownSecrets());
            exchange.log.write({kResponseHeader, sent.apply(mask.text(JSON::writeJson(parsed)))});
        }
        ServiceAnswer answer(std::move(*parsed.asObject()), ServiceAnswer::Origin::Service);

        const bool expired = statusForDispatch(answer) == QLatin1String("session_expired");
        if (!expired || relogins >= kMaxRelogins || m_loggingIn) {
            return answer;
        }
        ++relogins;
        m_sessionToken.clear();
        openSession(box);
        if (!m_sessionToken.isEmpty()) {
            params.remove(kToken);
            params.add(kToken, m_sessionToken);
        }
    }
}

// The box stays open as long as the cashier leaves it; whatever runs inside its event loop (a
// keep-alive ping) is an operation of its own with a bound of its own, and the operation that
// showed the box goes on afterwards with what was left of its time.
void VoucherService::showServiceError(const QString& message) {
    const std::optional<milliseconds> end = m_operationEnd;
    const milliseconds shownAt = m_clock.steadyTime();
    m_operationEnd.reset();
    m_prompt.error(message, kErrorTitle);
    m_operationEnd = end ? std::optional(*end + (m_clock.steadyTime() - shownAt)) : end;
}

// A request the transport ended on its own, or one the operation has no time left for, fails
// like a lost connection, its reason logged; so does a gateway's answer, numbered with its
// HTTP status.
QString VoucherService::sendOnce(const Exchange& exchange, const QString& method,
                                 const QString& path, const JsonObject& params,
                                 const SecretMask& sent) const {
    long httpStatus = 0;
    QString answerText;
    try {
        Http::Options http = exchange.http;
        http.deadlineSeconds = attemptDeadlineSeconds();
        http.httpStatus = &httpStatus;
        if (exchange.log.isOn()) {
            http.logSink = [this, &sent, log = exchange.log](const QString& raw) {
                log.write(sent.apply(AnswerMask::read(raw, knownSecrets()).answer()));
            };
        }
        answerText = transmit(exchange.baseUrl, http, method, path, params);
    } catch (const Http::TransferFailure& failure) {
        const bool boundReached =
            failure.reason() == Http::TransferFailure::Reason::DeadlinePassed &&
            timeLeft() < seconds(1);
        const QString why =
            boundReached ? timeUpText(m_limits.operationSeconds) : failure.description();
        exchange.log.write({kResponseHeader, QStringLiteral("ERROR: ") + why});
        throw DispatchFailure{failure.number(), why};
    }
    if (isGatewayStatus(httpStatus)) {
        exchange.log.write({kResponseHeader, QStringLiteral("ERROR: ") + gatewayText(httpStatus)});
        throw DispatchFailure{int(httpStatus), gatewayText(httpStatus)};
    }
    return answerText;
}

QString VoucherService::transmit(const QString& baseUrl, const Http::Options& http,
                                 const QString& method, const QString& path,
                                 const JsonObject& params) {
    const QString url = baseUrl + path;
    const QString form = Http::encodeParams(params);
    if (method == QLatin1String("GET")) {
        return Http::httpGetRequest(url + QLatin1Char('?') + form, http);
    }
    const bool ownVerb = method == QLatin1String("PUT") || method == QLatin1String("DELETE");
    return Http::httpPostRequest(url, form, ownVerb ? method : QStringLiteral("POST"), http);
}

// The path and one parameter per line.
QString VoucherService::requestLine(const QString& path, const JsonObject& params) {
    QString line = path;
    if (!params.isEmpty()) {
        line += kCrLf + Http::encodeParams(params).replace(QLatin1Char('&'), kCrLf);
    }
    return line;
}

// Values masked wherever they show: the open session's token.
QStringList VoucherService::knownSecrets() const {
    return m_sessionToken.isEmpty() ? QStringList() : QStringList{m_sessionToken};
}

// What a request with these parameters carried: its credentials and the session's token.
SecretMask VoucherService::secretsOf(const JsonObject& params) const {
    return SecretMask(params, knownSecrets());
}

QString VoucherService::unreadableAnswerMessage(const QString& parseErrors) {
    return QStringLiteral("Fehler bei der internen Datenverarbeitung") + kCrLf + parseErrors;
}

QString VoucherService::connectionFailureMessage(int number, const QString& description) {
    return QStringLiteral("Keine Verbindung zum Vendaria Dienst") + kCrLf +
           QStringLiteral("Code:") + QString::number(number) + kCrLf + QStringLiteral("Message:") +
           description;
}

// ---- device and session ----

bool VoucherService::registerDevice(const QString& deviceId, const QString& companyPin) {
    const OperationScope operation = beginOperation();
    closeSession();
    const QString system = deviceId.left(2);
    m_settings.write(settings::Key::system, system);

    JsonObject list;
    list.add(QStringLiteral("device_pin"), deviceId.mid(2));
    list.add(QStringLiteral("company_pin"), companyPin);
    const ServiceAnswer answer =
        request(QStringLiteral("POST"), QStringLiteral("devices/register"), std::move(list));

    if (statusText(answer) != kOk) {
        m_settings.write(settings::Key::system, QString());
        return false;
    }
    const QString token = textOf(dataMember(answer, kToken));
    using MachineSettings::Scope;
    MachineSettings::writeValue(m_locations, Scope::LocalMachine, settings::kMachineSection,
                                settings::Key::system, system);
    MachineSettings::writeValue(m_locations, Scope::LocalMachine, settings::kMachineSection,
                                settings::Key::token, token);
    m_settings.write(settings::Key::token, token);
    return true;
}

bool VoucherService::deviceCheck() {
    const OperationScope operation = beginOperation();
    const QString token = settings::trimSpaces(m_settings.read(settings::Key::token));
    if (token.isEmpty()) {
        return false;
    }
    JsonObject list;
    list.add(QStringLiteral("device"), hashOf(token));
    const ServiceAnswer answer =
        request(QStringLiteral("GET"), QStringLiteral("devices/me"), std::move(list));
    if (statusText(answer) != kOk) {
        return false;
    }
    if (textOf(answer.value(QStringLiteral("code"))) != kOk) {
        m_prompt.information(textOf(answer.value(kMessage)), QStringLiteral("Hinweis"));
    }
    return true;
}

ServiceAnswer VoucherService::openSession(ErrorBox box) {
    const OperationScope operation = beginOperation();
    JsonObject list;
    list.add(QStringLiteral("device"), deviceTokenHash());
    list.add(QStringLiteral("api_key"), m_settings.read(settings::Key::apikey));
    list.add(QStringLiteral("api_version"), apiVersion());

    const LoginScope login(m_loggingIn);
    ServiceAnswer answer = request(QStringLiteral("POST"), kSessions, std::move(list), box);
    if (statusText(answer) == kOk) {
        m_sessionToken = textOf(dataMember(answer, kToken));
    }
    return answer;
}

void VoucherService::closeSession() {
    const OperationScope operation = beginOperation();
    if (!m_sessionToken.isEmpty()) {
        request(QStringLiteral("DELETE"), kSessions, JsonObject());
    }
    m_sessionToken.clear();
}

std::optional<ServiceAnswer> VoucherService::pingSession() {
    const OperationScope operation = beginOperation();
    if (m_sessionToken.isEmpty()) {
        return std::nullopt;
    }
    return request(QStringLiteral("GET"), kSessions, JsonObject());
}

QString VoucherService::baseUrl() const {
    return m_config.serviceUrl(settings::trimSpaces(m_settings.read(settings::Key::system)));
}

QString VoucherService::apiVersion() {
    return QString::number(Version::major) + QString::number(Version::minor) +
           QString::number(Version::revision) + QStringLiteral(".0");
}

QString VoucherService::deviceTokenHash() const {
    return hashOf(settings::trimSpaces(m_settings.read(settings::Key::token)));
}

// A run that the operation has no time left for is not started: the hash is "" then.
QString VoucherService::hashOf(const QString& value) const {
    const qint64 left = timeLeft().count();
    if (left <= 0) {
        m_log.writeLog(QStringLiteral("ERROR: the hashing tool was not run: ") +
                       timeUpText(m_limits.operationSeconds));
        return {};
    }
    return m_hashTool.runHashTool(value, int(std::min<qint64>(left, INT_MAX)));
}

// ---- card and transaction ----

ServiceAnswer VoucherService::cardInfo(const QString& cardNumber) {
    const OperationScope operation = beginOperation();
    return request(QStringLiteral("GET"), QStringLiteral("cards/") + pathSegment(cardNumber),
                   JsonObject());
}

ServiceAnswer VoucherService::activateCard(const QString& cardNumber, const QString& user,
                                           double amount, bool reserve, const QString& additional) {
    const OperationScope operation = beginOperation();
    return booking(QStringLiteral("cards/") + pathSegment(cardNumber) + QStringLiteral("/activate"),
                   QStringLiteral("varioamount"), user, amount, reserve, additional);
}

ServiceAnswer VoucherService::redeemCard(const QString& cardNumber, const QString& user,
                                         double amount, bool reserve, const QString& additional) {
    const OperationScope operation = beginOperation();
    return booking(QStringLiteral("cards/") + pathSegment(cardNumber) + QStringLiteral("/redeem"),
                   QStringLiteral("amount"), user, amount, reserve, additional);
}

ServiceAnswer VoucherService::booking(const QString& path, const QString& amountName,
                                      const QString& user, double amount, bool reserve,
                                      const QString& additional) {
    JsonObject list;
    list.add(QStringLiteral("state"),
             reserve ? QStringLiteral("reserve") : QStringLiteral("store"));
    list.add(QStringLiteral("user"), hashOf(user));
    if (amount != 0) {
        list.add(amountName, amountText(amount));
    }
    addAdditional(list, additional);
    return request(QStringLiteral("POST"), path, std::move(list));
}

ServiceAnswer VoucherService::commitTransaction(const QString& transactionId, const QString& user,
                                                const QString& additional, ErrorBox box) {
    const OperationScope operation = beginOperation();
    JsonObject list;
    list.add(QStringLiteral("state"), QStringLiteral("store"));
    if (!user.isEmpty()) {
        list.add(QStringLiteral("user"), hashOf(user));
    }
    addAdditional(list, additional);
    return request(QStringLiteral("PUT"),
                   QStringLiteral("transactions/") + pathSegment(transactionId), std::move(list),
                   box);
}

Http::Document VoucherService::receiptDocument(const QString& transactionId, seconds bound) {
    const OperationScope operation = beginOperation(bound);
    try {
        Http::Document document = fetchReceipt(transactionId);
        if (!isExpiredSession(document)) {
            return document;
        }
        m_sessionToken.clear();
        return fetchReceipt(transactionId);
    } catch (...) {
        // A passed bound or a failure on the way: no answer.
        return {};
    }
}

// One download with the open session, opened first when there is none.
Http::Document VoucherService::fetchReceipt(const QString& transactionId) {
    if (m_sessionToken.isEmpty()) {
        openSession(ErrorBox::Suppressed);
    }
    if (m_sessionToken.isEmpty()) {
        return {};
    }
    const Exchange exchange = prepareExchange();
    Http::Options http = exchange.http;
    http.logSink = {};
    http.deadlineSeconds = attemptDeadlineSeconds();
    return Http::httpGetDocument(exchange.baseUrl + receiptPath(transactionId) +
                                     QStringLiteral("?token=") + Http::urlEncode(m_sessionToken),
                                 http);
}

QString VoucherService::receiptPath(const QString& transactionId) {
    return QStringLiteral("transactions/") + pathSegment(transactionId) + QStringLiteral("/print");
}

QString VoucherService::amountText(double amount) {
    const QString shortest = QString::number(amount, 'g', 15);
    // Large and tiny amounts come without an exponent, as a plain decimal text.
    if (const auto plain = Decimal::parse(shortest)) {
        return plain->toString();
    }
    return shortest;
}

QString VoucherService::pathSegment(const QString& value) {
    if (value == QLatin1String(".") || value == QLatin1String("..")) {
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    }
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is one character, outside Windows-1252: one replacement.
        const bool pair =
            value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const QStringView c = QStringView(value).sliced(i, pair ? 2 : 1);
        if (changesPath(value[i])) {
            out += Http::urlEncode(c);
        } else {
            out += c;
        }
        i += pair ? 1 : 0;
    }
    return out;
}

}  // namespace service
