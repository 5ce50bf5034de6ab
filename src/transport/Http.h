#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

class JsonObject;
struct x509_store_st;

// HTTP and HTTPS requests of the terminal on the libcurl easy interface.
// Every call opens its own handle and connection, blocks until the answer is complete and
// never throws: a service that cannot be reached gives the empty (or partial) answer.
namespace Http {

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
};

// Percent-encoding of one parameter value: ASCII letters and digits stay, a space becomes
// %20, every other character becomes "%" and its Windows-1252 code in upper-case hex.
// A character outside Windows-1252 is sent as the code page's replacement "?" (%3F).
QString UrlEncode(QStringView value);

// Form text of a parameter list in order of addition: name=UrlEncode(value) joined by "&";
// names go unencoded.
QString EncodeParams(const JsonObject& params);

// GET of the complete URL (query included) with the user agent "ORV:INET".
QString httpGetRequest(const QString& url, const Options& options = {});

// Sends the form-encoded body with the verb "POST", "PUT" or "DELETE" and the user agent
// "ORV Markthaus"; the raw answer goes to options.logSink.
QString httpPostRequest(const QString& url, const QString& body, const QString& verb,
                        const Options& options = {});

}  // namespace Http
