#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <stdexcept>

class JsonObject;
struct x509_store_st;

// HTTP and HTTPS requests of the terminal on the libcurl easy interface.
// Every call opens its own handle and connection and blocks until the answer is complete.
// A service that cannot be reached gives the empty (or partial) answer; only a request that
// the transport ends on its own throws (TransferFailure).
namespace Http {

// A request the transport ended on its own; the caller treats it as a failed connection.
class TransferFailure : public std::runtime_error {
public:
    enum class Reason {
        PlainHttpToRemoteHost,  // http:// to a host that is not this machine: nothing was sent
        DeadlinePassed,         // the request took longer than its overall deadline
        AnswerTooLarge,         // the answer grew past its size limit
    };
    TransferFailure(Reason reason, const QString& description);

    Reason reason() const { return m_reason; }
    // The internet client's classic error number for the reason.
    int number() const;
    // Why, in German, for the request log and the message shown.
    const QString& description() const { return m_description; }

private:
    Reason m_reason;
    QString m_description;
};

// Receives the raw answer of a POST, PUT or DELETE request (the service logs it masked).
using LogSink = std::function<void(const QString& rawAnswer)>;

// The CAs a TLS peer is checked against: the system's and those of an optional extra PEM
// file, loaded once so that requests sharing it skip reading the system's bundle each time.
class TrustStore {
public:
    explicit TrustStore(const QString& extraCaFile = {});
    ~TrustStore();
    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // False when the store could not be built or the extra file held no certificate; a
    // request given an unusable store fails like one with an unreadable CA file.
    bool isUsable() const { return m_usable; }
    x509_store_st* nativeStore() const { return m_store; }

private:
    x509_store_st* m_store = nullptr;
    bool m_usable = false;
};

struct Options {
    // PEM file of CAs trusted in addition to the system's CAs; empty: system CAs only.
    // When trust is given too, trust is used (the file only where TLS has no shared store).
    QString caFile;
    std::shared_ptr<const TrustStore> trust;
    LogSink logSink;
    // A connection attempt ends after this many seconds.
    long connectTimeoutSeconds = 60;
    // An answer that delivers no byte for this many seconds ends like a broken connection.
    long stallSeconds = 30;
    // The whole request, connecting included, ends with TransferFailure after this many
    // seconds, however steadily the answer trickles in.
    long deadlineSeconds = 120;
    // An answer of more bytes than this ends the request with TransferFailure.
    qsizetype maxAnswerBytes = 16 * 1024 * 1024;
    // When given, receives the HTTP status of the answer once its status line arrived (the
    // answer text alone cannot tell a gateway's error page from the service's answer).
    long* httpStatus = nullptr;
};

// Percent-encoding of one parameter value: ASCII letters and digits stay, a space becomes
// %20, every other character becomes "%" and its Windows-1252 code in upper-case hex.
// A character outside Windows-1252 is sent as the code page's replacement "?" (%3F).
QString urlEncode(QStringView value);

// Form text of a parameter list in order of addition: name=urlEncode(value) joined by "&";
// names go unencoded.
QString encodeParams(const JsonObject& params);

// Plain http:// goes only to this machine (localhost, 127.0.0.0/8, ::1); any other host
// throws TransferFailure before a connection is made. So do a passed deadline and an answer
// over the size limit.

// GET of the complete URL (query included) with the user agent "ORV:INET".
QString httpGetRequest(const QString& url, const Options& options = {});

// What a GET brought: the HTTP status (0 when no HTTP answer arrived) and the body's bytes as
// sent, for a document that is not text (a PDF).
struct Document {
    long httpStatus = 0;
    QByteArray bytes;
};

// The same GET as httpGetRequest, with the answer's status and its bytes undecoded.
Document httpGetDocument(const QString& url, const Options& options = {});

// How far one diagnostic GET of a URL got, and what the server said.
struct Probe {
    enum class Outcome {
        Answered,               // an HTTP answer arrived (any status)
        NotAnUrl,               // not an absolute http:// or https:// URL
        PlainHttpToRemoteHost,  // refused before connecting (see httpGetRequest)
        HostNotFound,           // the host name does not resolve
        NotReachable,           // no connection to the host and port
        TlsFailed,              // handshake failed or the peer is not trusted
        CaFileUnusable,         // the extra CA file cannot be read or holds no certificate
        NoAnswer,               // connected, but no complete answer (dropped, timed out)
    };
    Outcome outcome = Outcome::NoAnswer;
    long httpStatus = 0;
    // The answer's Date header as sent, "" without one, and the moment it names (UTC;
    // invalid when there is none or it cannot be read).
    QString dateHeader;
    QDateTime serverDate;
    // The transport's own description of a failure (libcurl's text), "" when answered.
    QString detail;
};

// GET of the URL with the request options, sending nothing but the URL; for a diagnosis
// of the connection. Never throws.
Probe probeUrl(const QString& url, const Options& options = {});

// Sends the form-encoded body with the verb "POST", "PUT" or "DELETE" and the user agent
// "ORV Markthaus"; the raw answer goes to options.logSink.
QString httpPostRequest(const QString& url, const QString& body, const QString& verb,
                        const Options& options = {});

}  // namespace Http
