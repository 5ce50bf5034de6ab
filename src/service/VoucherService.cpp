#include "service/VoucherService.h"

#include <QStringList>
#include <algorithm>
#include <climits>

#include "service/AnswerMembers.h"
#include "service/CommandCapture.h"
#include "service/CredentialMask.h"
#include "service/DispatchFailure.h"
#include "service/OperationScope.h"
#include "service/RequestEncoding.h"
#include "service/RequestLog.h"
#include "service/TerminalStatus.h"
#include "settings/SettingsKeys.h"
#include "transport/Http.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

// The request dispatcher: the bound of each operation, one exchange with its re-logins, and the
// answers built on this side. The operations are in VoucherServiceDevice.cpp and
// VoucherServiceCards.cpp.

namespace service {

using namespace AnswerMembers;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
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

// The status the dispatcher acts on; a null status is a failure of the exchange.
QString statusForDispatch(const ServiceAnswer& answer) {
    const JsonValue& status = answer.value(kStatus);
    if (status.isNull()) {
        throw DispatchFailure::numbered(FailureNumber::kStatusMissing);
    }
    return status.toText();
}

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

OperationScope VoucherService::beginOperation() {
    return beginOperation(seconds(m_limits.operationSeconds));
}

OperationScope VoucherService::beginOperation(seconds bound) {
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
            exchange.log.write(
                maskRequestLine(RequestEncoding::requestLine(path, params), knownSecrets()));
        }
        if (!m_sessionToken.isEmpty() && !params.contains(kToken)) {
            path.replace(QLatin1String("{token}"), m_sessionToken);
            params.add(kToken, m_sessionToken);
        }
        answer = sendAttempts(exchange, method, path, params, box);
    } catch (...) {
        const DispatchFailure failure = DispatchFailure::ofCurrentException();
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
            throw DispatchFailure::numbered(FailureNumber::kWrongValueType);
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

// ---- what the operations share ----

QString VoucherService::baseUrl() const {
    return m_config.serviceUrl(settings::trimSpaces(m_settings.read(settings::Key::system)));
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

}  // namespace service
