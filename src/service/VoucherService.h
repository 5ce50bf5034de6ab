#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/SettingsLocations.h"
#include "service/RequestLog.h"
#include "service/ServiceAnswer.h"
#include "settings/InstallationConfig.h"
#include "settings/UserSettings.h"
#include "transport/Http.h"
#include "transport/JsonValue.h"
#include "transport/TrustStoreCache.h"

namespace service {

class CommandCapture;

// Limits of one HTTP exchange (a dead service must not freeze the till for good).
struct HttpLimits {
    long connectTimeoutSeconds = 60;
    long stallSeconds = 30;
    long deadlineSeconds = 120;
    qsizetype maxAnswerBytes = 16 * 1024 * 1024;
    // One operation, its logins, re-logins and hashing-tool runs included, ends after this
    // many seconds with a lost connection, however many requests it needed.
    long operationSeconds = 150;
};

// The client of the voucher service: the request dispatcher with its session handling and
// the device, session, card and transaction operations. No operation throws; every failure
// comes back as an answer whose status is not "ok".
// The seams passed in must outlive the object.
class VoucherService {
public:
    // locations: the per-user store, the machine-wide store and the installation config;
    // clock: measures the time of each operation against its bound.
    VoucherService(platform::SettingsLocations locations, const RequestLog& log,
                   const CommandCapture& hashTool, platform::Prompt& prompt,
                   const platform::Clock& clock, HttpLimits limits = {});

    // Sends one request: method "GET", "PUT" or "DELETE" (anything else goes as "POST"), path
    // below the base URL ("{token}" is replaced by the session token), parameters in sending
    // order. Opens a session first when needed and logs in again on an expired session.
    ServiceAnswer request(const QString& method, QString path, JsonObject params);

    // Device and session.
    bool registerDevice(const QString& deviceId, const QString& companyPin);
    bool deviceCheck();
    ServiceAnswer openSession();
    void closeSession();
    std::optional<ServiceAnswer> pingSession();
    QString sessionToken() const { return m_sessionToken; }
    // The answer of the latest request that this object sent (empty before the first one);
    // for tools that report what the service said to an operation that returns a flag.
    const ServiceAnswer& lastAnswer() const { return m_lastAnswer; }
    QString baseUrl() const;
    // Trust and limits of this client's requests, for a request outside the dispatcher
    // (the receipt download); no log sink.
    Http::Options transportOptions() const;

    // Card and transaction.
    ServiceAnswer cardInfo(const QString& cardNumber);
    ServiceAnswer activateCard(const QString& cardNumber, const QString& user, double amount,
                               bool reserve, const QString& additional);
    ServiceAnswer redeemCard(const QString& cardNumber, const QString& user, double amount,
                             bool reserve, const QString& additional);
    ServiceAnswer commitTransaction(const QString& transactionId, const QString& user,
                                    const QString& additional);

    // "api_version": major, minor and revision digits followed by ".0" (1.5.0 -> "150.0").
    static QString apiVersion();
    // Shortest decimal text of an amount (at most 15 significant digits, decimal point).
    static QString amountText(double amount);
    // A card number or transaction id as a single path segment: "/", "\", "?", "#", "%",
    // "{", "}", blanks and control characters, and a "." or ".." segment, are
    // percent-encoded, so a value never changes the path nor forms its "{token}".
    static QString pathSegment(const QString& value);
    // The request as the log shows it before masking: the path, then one name=value line
    // per parameter, the value percent-encoded.
    static QString requestLine(const QString& path, const JsonObject& params);

    // Texts of the answers the dispatcher builds itself.
    static QString unreadableAnswerMessage(const QString& parseErrors);
    static QString connectionFailureMessage(int number, const QString& description);

private:
    struct Exchange;
    class OperationScope;
    // Starts the bound of an operation, unless one is under way already.
    OperationScope beginOperation();
    std::chrono::milliseconds timeLeft() const;
    long attemptDeadlineSeconds() const;
    Exchange prepareExchange() const;
    ServiceAnswer sendAttempts(const Exchange& exchange, const QString& method, const QString& path,
                               JsonObject& params);
    QString sendOnce(const Exchange& exchange, const QString& method, const QString& path,
                     const JsonObject& params) const;
    static QString transmit(const QString& baseUrl, const Http::Options& http,
                            const QString& method, const QString& path, const JsonObject& params);
    Http::Options transportOptions(const settings::InstallationConfig::Snapshot& config) const;
    Http::Options limitsOnly() const;
    QStringList knownSecrets() const;
    ServiceAnswer booking(const QString& path, const QString& amountName, const QString& user,
                          double amount, bool reserve, const QString& additional);
    void showServiceError(const QString& message);
    QString deviceTokenHash() const;
    QString hashOf(const QString& value) const;

    platform::SettingsLocations m_locations;
    settings::UserSettings m_settings;
    // The dispatcher's reads of the store, through one handle (checked for changes each time).
    mutable settings::UserSettings::Reader m_settingsReader;
    settings::InstallationConfig m_config;
    const RequestLog& m_log;
    const CommandCapture& m_hashTool;
    platform::Prompt& m_prompt;
    const platform::Clock& m_clock;
    HttpLimits m_limits;
    // When the operation under way must end (steady time); none between operations.
    std::optional<std::chrono::milliseconds> m_operationEnd;
    bool m_loggingIn = false;  // inside openSession: a login never logs in again
    ServiceAnswer m_lastAnswer;
    // TLS trust shared by the requests (loading the system's CAs costs more than a request).
    mutable Http::TrustStoreCache m_trust;

    QString m_sessionToken;
};

}  // namespace service
