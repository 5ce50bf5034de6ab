#include "transport/Http.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <memory>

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

// One exchange: the handle, the bytes it must keep alive, and what arrived.
// A stall is counted from the moment the connection is up (the connect time-out covers the
// time before): no byte sent or received for stallSeconds ends the transfer.
class Transfer {
public:
    Transfer(const QString& url, const char* agent, const Options& options)
        : m_curl(curl_easy_init()),
          m_url(Windows1252::encode(url)),
          m_caFile(options.caFile.toLocal8Bit()),
          m_trust(options.trust),
          m_stall(std::chrono::seconds(options.stallSeconds)) {
        m_ok = m_curl && configure(agent, options.connectTimeoutSeconds);
    }

    bool ok() const { return m_ok; }
    CURL* handle() const { return m_curl.get(); }

    // Whatever arrived is the answer, also when the transfer broke off.
    QString perform() {
        curl_easy_perform(m_curl.get());
        return Windows1252::decode(m_answer);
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
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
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
        transfer->m_answer.append(data, static_cast<qsizetype>(bytes));
        transfer->m_lastActivity = Clock::now();
        return bytes;
    }

    static int checkStall(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
        auto* transfer = static_cast<Transfer*>(self);
        const auto now = Clock::now();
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
    QByteArray m_answer;
    Clock::duration m_stall;
    Clock::time_point m_lastActivity;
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

}  // namespace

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

QString UrlEncode(QStringView value) {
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

QString EncodeParams(const JsonObject& params) {
    QString out;
    for (int i = 0; i < params.count(); ++i) {
        if (!out.isEmpty()) {
            out.append(QLatin1Char('&'));
        }
        out.append(params.keyAt(i));
        out.append(QLatin1Char('='));
        out.append(UrlEncode(params.valueAt(i).toText()));
    }
    return out;
}

QString httpGetRequest(const QString& url, const Options& options) {
    try {
        if (hostStart(url) < 0) {
            return {};
        }
        ensureCurlInitialised();
        Transfer transfer(url, kGetAgent, options);
        if (!transfer.ok()) {
            return {};
        }
        curl_easy_setopt(transfer.handle(), CURLOPT_HTTPGET, 1L);
        return transfer.perform();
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
