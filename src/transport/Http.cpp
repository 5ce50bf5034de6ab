#include "transport/Http.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QByteArray>
#include <QHostAddress>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "transport/JsonValue.h"
#include "transport/Windows1252.h"

namespace Http {

namespace {

constexpr char kGetAgent[] = "ORV:INET";
constexpr char kPostAgent[] = "ORV Markthaus";
constexpr char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded";

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void ensureCurlInitialised() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// Adds the certificates of the extra CA file to the store libcurl has already filled with
// the system's CAs, so both are trusted.
CURLcode addExtraCaFile(CURL*, void* sslCtx, void* caFile) {
    const auto* path = static_cast<const QByteArray*>(caFile);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path->constData(), "r"), &BIO_free);
    if (!bio) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) {
            ++added;
        }
        X509_free(cert);
    }
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

TransferFailure limitFailure(TransferFailure::Reason reason, const Options& options) {
    if (reason == TransferFailure::Reason::DeadlinePassed) {
        return TransferFailure(reason, QStringLiteral("Keine vollständige Antwort nach %1 Sekunden")
                                           .arg(options.deadlineSeconds));
    }
    return TransferFailure(
        reason, QStringLiteral("Die Antwort ist größer als %1 Bytes").arg(options.maxAnswerBytes));
}

// One exchange: the handle, the bytes it must keep alive, and what arrived.
// A stall is counted from the moment the connection is up (the connect time-out covers the
// time before): no byte sent or received for stallSeconds ends the transfer. The deadline
// counts from the start of the request.
class Transfer {
public:
    Transfer(const QString& url, const char* agent, const Options& options)
        : m_curl(curl_easy_init()),
          m_url(Windows1252::encode(url)),
          m_caFile(options.caFile.toLocal8Bit()),
          m_trust(options.trust),
          m_options(options),
          m_stall(std::chrono::seconds(options.stallSeconds)),
          m_deadline(std::chrono::seconds(options.deadlineSeconds)) {
        m_ok = m_curl && configure(agent, options.connectTimeoutSeconds);
    }

    bool ok() const { return m_ok; }
    CURL* handle() const { return m_curl.get(); }
    // What arrived, as sent.
    const QByteArray& bytes() const { return m_answer; }

    // Whatever arrived is the answer, also when the transfer broke off; a passed deadline or
    // an answer over the size limit throws instead.
    QString perform() {
        run();
        return Windows1252::decode(m_answer);
    }

    // libcurl's result of the exchange; a passed deadline or an oversized answer throws.
    CURLcode run() {
        m_start = Clock::now();
        const CURLcode result = curl_easy_perform(m_curl.get());
        long status = 0;
        if (m_options.httpStatus != nullptr &&
            curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
            status != 0) {
            *m_options.httpStatus = status;
        }
        if (!m_limitHit && result == CURLE_OPERATION_TIMEDOUT &&
            Clock::now() - m_start >= m_deadline) {
            m_limitHit = TransferFailure::Reason::DeadlinePassed;
        }
        if (m_limitHit) {
            throw limitFailure(*m_limitHit, m_options);
        }
        return result;
    }

private:
    bool configure(const char* agent, long connectTimeoutSeconds) {
        CURL* curl = m_curl.get();
        bool ok = curl_easy_setopt(curl, CURLOPT_URL, m_url.constData()) == CURLE_OK;
        ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, agent);
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Plain HTTP goes only to this machine and carries secrets in the clear: never through
        // a proxy of the environment. HTTPS keeps the system's proxy settings.
        if (!isSecure()) {
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
        }
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
        // A backstop only: the progress check ends the request at its deadline.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_options.deadlineSeconds + 1);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::append);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::checkStall);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (m_trust && useTrustStore(curl)) {
            return ok;
        }
        if (!m_caFile.isEmpty()) {
            ok = ok && addCaFile(curl);
        }
        return ok;
    }

    bool isSecure() const {
        return m_url.first(std::min<qsizetype>(m_url.size(), 8)).toLower() == "https://";
    }

    // The shared store replaces the CAs libcurl would otherwise read for every request.
    bool useTrustStore(CURL* curl) {
        const bool set =
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &installTrustStore) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, m_trust.get()) == CURLE_OK;
        if (set) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        }
        return set;
    }

    bool addCaFile(CURL* curl) {
        const bool added =
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &addExtraCaFile) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &m_caFile) == CURLE_OK;
        // A TLS library without context access: trust the given file instead.
        return added || curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.constData()) == CURLE_OK;
    }

    static CURLcode installTrustStore(CURL*, void* sslCtx, void* trust) {
        const auto* store = static_cast<const TrustStore*>(trust);
        if (!store->isUsable()) {
            return CURLE_SSL_CACERT_BADFILE;
        }
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslCtx), store->nativeStore());
        return CURLE_OK;
    }

    static size_t append(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (bytes > size_t(transfer->m_options.maxAnswerBytes - transfer->m_answer.size())) {
            transfer->m_limitHit = TransferFailure::Reason::AnswerTooLarge;
            return 0;  // less than given: libcurl ends the transfer
        }
        transfer->m_answer.append(data, static_cast<qsizetype>(bytes));
        transfer->m_lastActivity = Clock::now();
        return bytes;
    }

    static int checkStall(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
        auto* transfer = static_cast<Transfer*>(self);
        const auto now = Clock::now();
        if (now - transfer->m_start >= transfer->m_deadline) {
            transfer->m_limitHit = TransferFailure::Reason::DeadlinePassed;
            return 1;
        }
        if (!transfer->m_connected) {
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(transfer->m_curl.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer <= 0) {
                return 0;
            }
            transfer->m_connected = true;
            transfer->m_lastActivity = now;
        }
        if (sent != transfer->m_sent) {
            transfer->m_sent = sent;
            transfer->m_lastActivity = now;
        }
        return now - transfer->m_lastActivity > transfer->m_stall ? 1 : 0;
    }

    using Clock = std::chrono::steady_clock;

    CurlHandle m_curl;
    QByteArray m_url;
    QByteArray m_caFile;
    std::shared_ptr<const TrustStore> m_trust;
    const Options& m_options;
    QByteArray m_answer;
    Clock::duration m_stall;
    Clock::duration m_deadline;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastActivity;
    std::optional<TransferFailure::Reason> m_limitHit;
    curl_off_t m_sent = 0;
    bool m_connected = false;
    bool m_ok = false;
};

// Only absolute http and https URLs are requested: without a base URL (no system selected)
// the request must fail instead of letting libcurl guess a host from the path.
qsizetype hostStart(const QString& url) {
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return 8;
    }
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        return 7;
    }
    return -1;
}

bool isLoopbackHost(const QByteArray& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    if (host.startsWith('[') && host.endsWith(']')) {
        return address.setAddress(QString::fromLatin1(host.mid(1, host.size() - 2))) &&
               address.protocol() == QAbstractSocket::IPv6Protocol &&
               address == QHostAddress(QHostAddress::LocalHostIPv6);
    }
    return address.setAddress(QString::fromLatin1(host)) &&
           address.protocol() == QAbstractSocket::IPv4Protocol &&
           (address.toIPv4Address() >> 24) == 127;
}

// The host as libcurl reads it from the URL; empty when it cannot read one.
QByteArray hostOf(const QString& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    char* host = nullptr;
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, Windows1252::encode(url).constData(),
                     CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return {};
    }
    const QByteArray result(host);
    curl_free(host);
    return result;
}

// Plain HTTP carries the portal password, the API key and replayable hashes in the clear: it
// is allowed only where nothing leaves this machine (tests and local tools).
void refusePlainHttpToRemoteHost(const QString& url) {
    if (hostStart(url) == 7 && !isLoopbackHost(hostOf(url))) {
        throw TransferFailure(
            TransferFailure::Reason::PlainHttpToRemoteHost,
            QStringLiteral("Unverschlüsseltes http:// ist nur zu diesem Rechner erlaubt "
                           "(localhost, 127.0.0.0/8, ::1); bitte https:// verwenden"));
    }
}

// The URL must name a host followed by a path, as the service addresses always do.
bool hasPathAfterHost(const QString& url) {
    const qsizetype host = hostStart(url);
    return host > 0 && url.indexOf(QLatin1Char('/'), host) > host;
}

// A character beyond the basic plane takes two UTF-16 units; it is one character and becomes
// one replacement character.
QString withoutSurrogatePairs(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const bool pair =
            value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        out.append(pair ? QChar(u'?') : value[i]);
        i += pair ? 1 : 0;
    }
    return out;
}

Probe::Outcome outcomeOf(CURLcode result) {
    switch (result) {
        case CURLE_OK:
            return Probe::Outcome::Answered;
        case CURLE_COULDNT_RESOLVE_HOST:
            return Probe::Outcome::HostNotFound;
        case CURLE_COULDNT_CONNECT:
            return Probe::Outcome::NotReachable;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return Probe::Outcome::TlsFailed;
        case CURLE_SSL_CACERT_BADFILE:
            return Probe::Outcome::CaFileUnusable;
        default:
            return Probe::Outcome::NoAnswer;
    }
}

// Keeps the value of the answer's Date header line.
size_t keepDateHeader(char* data, size_t size, size_t count, void* date) {
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.size() > 5 && line.first(5).compare("date:", Qt::CaseInsensitive) == 0) {
        *static_cast<QString*>(date) = QString::fromLatin1(line.mid(5).trimmed());
    }
    return size * count;
}

Probe probe(const QString& url, const Options& options) {
    Probe result;
    if (!hasPathAfterHost(url)) {
        result.outcome = Probe::Outcome::NotAnUrl;
        return result;
    }
    ensureCurlInitialised();
    refusePlainHttpToRemoteHost(url);
    Transfer transfer(url, kGetAgent, options);
    if (!transfer.ok()) {
        return result;
    }
    char error[CURL_ERROR_SIZE] = {};
    CURL* curl = transfer.handle();
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &keepDateHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.dateHeader);
    const CURLcode code = transfer.run();
    result.outcome = outcomeOf(code);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    const time_t date = curl_getdate(result.dateHeader.toLatin1().constData(), nullptr);
    if (!result.dateHeader.isEmpty() && date >= 0) {
        result.serverDate = QDateTime::fromSecsSinceEpoch(qint64(date), Qt::UTC);
    }
    if (code != CURLE_OK) {
        result.detail = QString::fromLocal8Bit(error[0] != 0 ? error : curl_easy_strerror(code));
    }
    return result;
}

}  // namespace

TransferFailure::TransferFailure(Reason reason, const QString& description)
    : std::runtime_error(description.toStdString()), m_reason(reason), m_description(description) {}

int TransferFailure::number() const {
    switch (m_reason) {
        case Reason::PlainHttpToRemoteHost:
            return 12006;  // unrecognised scheme
        case Reason::DeadlinePassed:
            return 12002;  // time-out
        case Reason::AnswerTooLarge:
            return 12030;  // connection aborted
    }
    return 12030;
}

TrustStore::TrustStore(const QString& extraCaFile) : m_store(X509_STORE_new()) {
    if (m_store == nullptr || X509_STORE_set_default_paths(m_store) != 1) {
        return;
    }
    m_usable = extraCaFile.isEmpty() ||
               X509_STORE_load_file(m_store, extraCaFile.toLocal8Bit().constData()) == 1;
}

TrustStore::~TrustStore() {
    X509_STORE_free(m_store);
}

QString urlEncode(QStringView value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const bool hasSurrogates =
        std::any_of(value.begin(), value.end(), [](QChar c) { return c.isSurrogate(); });
    const QByteArray bytes =
        Windows1252::encode(hasSurrogates ? QStringView(withoutSurrogatePairs(value)) : value);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c)) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}

QString encodeParams(const JsonObject& params) {
    QString out;
    for (int i = 0; i < params.count(); ++i) {
        if (!out.isEmpty()) {
            out.append(QLatin1Char('&'));
        }
        out.append(params.keyAt(i));
        out.append(QLatin1Char('='));
        out.append(urlEncode(params.valueAt(i).toText()));
    }
    return out;
}

QString httpGetRequest(const QString& url, const Options& options) {
    return Windows1252::decode(httpGetDocument(url, options).bytes);
}

Document httpGetDocument(const QString& url, const Options& options) {
    Document document;
    try {
        if (hostStart(url) < 0) {
            return document;
        }
        ensureCurlInitialised();
        refusePlainHttpToRemoteHost(url);
        Transfer transfer(url, kGetAgent, options);
        if (!transfer.ok()) {
            return document;
        }
        curl_easy_setopt(transfer.handle(), CURLOPT_HTTPGET, 1L);
        transfer.run();
        curl_easy_getinfo(transfer.handle(), CURLINFO_RESPONSE_CODE, &document.httpStatus);
        document.bytes = transfer.bytes();
        return document;
    } catch (const TransferFailure&) {
        throw;
    } catch (...) {
        return {};
    }
}

Probe probeUrl(const QString& url, const Options& options) {
    try {
        return probe(url, options);
    } catch (const TransferFailure& failure) {
        Probe refused;
        refused.outcome = failure.reason() == TransferFailure::Reason::PlainHttpToRemoteHost
                              ? Probe::Outcome::PlainHttpToRemoteHost
                              : Probe::Outcome::NoAnswer;
        refused.detail = failure.description();
        return refused;
    } catch (...) {
        return {};
    }
}

QString httpPostRequest(const QString& url, const QString& body, const QString& verb,
                        const Options& options) {
    QString answerText;
    try {
        if (hasPathAfterHost(url)) {
            ensureCurlInitialised();
            refusePlainHttpToRemoteHost(url);
            Transfer transfer(url, kPostAgent, options);
            const QByteArray bodyBytes = Windows1252::encode(body);
            const QByteArray verbBytes = verb.toLatin1();
            HeaderList headers(curl_slist_append(nullptr, kFormHeader));
            if (transfer.ok() && headers) {
                CURL* curl = transfer.handle();
                curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyBytes.size()));
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyBytes.constData());
                if (verbBytes != "POST") {
                    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verbBytes.constData());
                }
                answerText = transfer.perform();
            }
        }
    } catch (const TransferFailure&) {
        throw;  // the caller logs why
    } catch (...) {
        // The answer read so far, normally empty.
    }
    if (options.logSink) {
        try {
            options.logSink(answerText);
        } catch (...) {
            // The log never stops a request.
        }
    }
    return answerText;
}

}  // namespace Http
