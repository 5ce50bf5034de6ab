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
class OperationScope;
class SecretMask;
class TerminalStatus;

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

// Whether the dispatcher shows its box for an answer with status "ERROR". Suppressed only where
// the caller deals with the refusal itself (the repeat of a commit whose answer was lost, which
// the service refuses when the first one was stored).
enum class ErrorBox { Shown, Suppressed };

// How the service books a sale or a redemption: reserved, to be stored by a later commit of its
// transaction, or stored at once.
enum class BookAs { Reserved, Stored };

// The client of the voucher service: the request dispatcher with its session handling
// (VoucherService.cpp), the device and session operations (VoucherServiceDevice.cpp) and the
// card and transaction operations (VoucherServiceCards.cpp). No operation throws; every failure
// comes back as an answer whose status is not "ok".
// The seams passed in must outlive the object.
class VoucherService {
public:
    // locations: the per-user store, the machine-wide store and the installation config;
    // clock: measures the time of each operation against its bound; status: where the
    // terminal records each answer the service gave (none: not recorded).
    VoucherService(platform::SettingsLocations locations, const RequestLog& log,
                   const CommandCapture& hashTool, platform::Prompt& prompt,
                   const platform::Clock& clock, HttpLimits limits = {},
                   TerminalStatus* status = nullptr);

    // Sends one request: method "GET", "PUT" or "DELETE" (anything else goes as "POST"), path
    // below the base URL ("{token}" is replaced by the session token), parameters in sending
    // order. Opens a session first when needed and logs in again on an expired session.
    // box: whether an answer with status "ERROR" shows the dispatcher's box (also for a login
    // the request needs).
    ServiceAnswer request(const QString& method, QString path, JsonObject params,
                          ErrorBox box = ErrorBox::Shown);

    // Device and session.
    bool registerDevice(const QString& deviceId, const QString& companyPin);
    bool deviceCheck();
    ServiceAnswer openSession(ErrorBox box = ErrorBox::Shown);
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
    // What is left of the bound of the operation that gave the answer, for a request that
    // belongs to it (the receipt of a commit); the whole bound for an answer made outside an
    // operation. Zero or less: no time left.
    std::chrono::milliseconds timeLeftOf(const ServiceAnswer& answer) const;

    // Card and transaction. employeeCode: the code the employee typed to confirm the booking;
    // only its hash is sent. amount: 0 sends none (a fixed voucher, whose value the service
    // knows).
    ServiceAnswer cardInfo(const QString& cardNumber);
    ServiceAnswer activateCard(const QString& cardNumber, const QString& employeeCode,
                               double amount, BookAs bookAs);
    ServiceAnswer redeemCard(const QString& cardNumber, const QString& employeeCode, double amount,
                             BookAs bookAs);
    // Stores a reserved transaction; an empty employeeCode sends none.
    ServiceAnswer commitTransaction(const QString& transactionId, const QString& employeeCode,
                                    ErrorBox box = ErrorBox::Shown);

    // The receipt of a transaction as the service serves it (a PDF; status 0 and no bytes when
    // no HTTP answer came), to learn whether the service stored a booking: it serves a receipt
    // only for a stored one. A session is opened first when none is open, and once more when
    // the service reports it expired; no box is shown. The whole ends within bound (when no
    // other operation is under way, whose bound then holds). Never logged: the address carries
    // the session token.
    Http::Document receiptDocument(const QString& transactionId, std::chrono::seconds bound);
    // The receipt's path below the base URL: "transactions/" + id (one path segment) + "/print".
    static QString receiptPath(const QString& transactionId);

    // Texts of the answers the dispatcher builds itself.
    static QString unreadableAnswerMessage(const QString& parseErrors);
    static QString connectionFailureMessage(int number, const QString& description);

private:
    struct Exchange;
    // Starts the bound of an operation, unless one is under way already.
    OperationScope beginOperation();
    OperationScope beginOperation(std::chrono::seconds bound);
    std::chrono::milliseconds timeLeft() const;
    std::chrono::milliseconds leftUntil(std::optional<std::chrono::milliseconds> end) const;
    long attemptDeadlineSeconds() const;
    Exchange prepareExchange() const;
    ServiceAnswer sendAttempts(const Exchange& exchange, const QString& method, const QString& path,
                               JsonObject& params, ErrorBox box);
    Http::Document fetchReceipt(const QString& transactionId);
    QString sendOnce(const Exchange& exchange, const QString& method, const QString& path,
                     const JsonObject& params, const SecretMask& sent) const;
    static QString transmit(const QString& baseUrl, const Http::Options& http,
                            const QString& method, const QString& path, const JsonObject& params);
    Http::Options transportOptions(const settings::InstallationConfig::Snapshot& config) const;
    Http::Options limitsOnly() const;
    QStringList knownSecrets() const;
    SecretMask secretsOf(const JsonObject& params) const;
    ServiceAnswer booking(const QString& path, const QString& amountName,
                          const QString& employeeCode, double amount, BookAs bookAs);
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
    TerminalStatus* m_status;
    // When the operation under way must end (steady time); none between operations.
    std::optional<std::chrono::milliseconds> m_operationEnd;
    bool m_loggingIn = false;  // inside openSession: a login never logs in again
    ServiceAnswer m_lastAnswer;
    // TLS trust shared by the requests (loading the system's CAs costs more than a request).
    mutable Http::TrustStoreCache m_trust;

    QString m_sessionToken;
};

}  // namespace service
