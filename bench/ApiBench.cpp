// Cost of the service client's dispatcher next to the HTTP exchange it wraps.
//
// BM_BareCurl           one libcurl GET of the card URL: HTTP; HTTPS trusting only the test CA;
//                       HTTPS trusting the system's CAs and the test CA
// BM_TransportGet       Http::httpGetRequest of the same URL
// BM_ApiRequest         VoucherService::cardInfo on an open session, log off and on
// BM_SameRunShare       bare request and cardInfo in turns: the dispatcher's share
// BM_DispatcherOwnWork  what the dispatcher adds without the network: form text, JSON
//                       reading, writing back, masking, log entries (off and on)
// BM_DispatcherPiece    settings read, config read, JSON read, JSON write, masking, log entry
// BM_HashToolRun        one run of the hashing tool
// Each runs over HTTP (arg 0) and HTTPS (arg 1) where it talks to the simulator.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>

#include "platform/Prompt.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/CredentialMask.h"
#include "service/ServiceStack.h"
#include "settings/InstallationConfig.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "sim/VoucherServiceSim.h"
#include "support/ApiTestProfile.h"
#include "transport/Http.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

namespace {

const char* const kCard = sim::DemoData::fixedActive;

class SilentPrompt : public platform::Prompt {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void message(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&, Icon) override { return false; }
};

// A simulator, a profile pointing at it and a client with an open session.
struct Rig {
    explicit Rig(bool https) {
        sim::Options options;
        options.https = https;
        options.sessionTtl = std::chrono::hours(1);
        simulator = std::make_unique<sim::VoucherServiceSim>(options);
        simulator->start();
        profile.configure(QString::fromStdString(simulator->baseUrl()),
                          QString::fromStdString(simulator->caFile()),
                          QString::fromStdString(options.apiKey));
        const auto store = profile.settings();
        store.write(settings::Key::system, QStringLiteral("11"));
        store.write(settings::Key::token, QString::fromLatin1(sim::DemoData::enrolledDeviceToken));
        setLog(false);
        api.openSession();
    }
    void setLog(bool on) const {
        profile.settings().write(settings::Key::log,
                                 on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QString cardUrl() const {
        return QString::fromStdString(simulator->baseUrl()) + QStringLiteral("cards/") +
               QString::fromLatin1(kCard) + QStringLiteral("?token=") +
               Http::urlEncode(api.sessionToken());
    }

    std::unique_ptr<sim::VoucherServiceSim> simulator;
    apitest::Profile profile;
    SilentPrompt prompt;
    platform::PosixProcessRunner runner;
    service::ServiceStack stack{profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR), prompt,
                                runner};
    service::VoucherService& api = stack.api();
    const service::RequestLog& log = stack.log();
    const service::CommandCapture& hashTool = stack.hashTool();
};

Rig& rig(bool https) {
    static Rig plain(false);
    static Rig secure(true);
    return https ? secure : plain;
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Trusts the simulator's CA in addition to the CAs libcurl has loaded.
CURLcode addCa(CURL*, void* sslCtx, void* caFile) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    X509_STORE_load_file(store, static_cast<const QByteArray*>(caFile)->constData());
    return CURLE_OK;
}

// Arg 1 (HTTPS) trusts only the simulator's CA; arg 2 the system's CAs and the simulator's,
// as the transport does.
// One bare libcurl GET; mode 0 HTTP, 1 HTTPS trusting only the test CA, 2 HTTPS trusting the
// system's CAs and the test CA.
bool bareGet(const QByteArray& url, const QByteArray& ca, int mode) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (mode == 1) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    } else if (mode == 2) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &addCa);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &ca);
    }
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok;
}

void BM_BareCurl(benchmark::State& state) {
    Rig& r = rig(state.range(0) >= 1);
    const QByteArray url = r.cardUrl().toUtf8();
    const QByteArray ca = QByteArray::fromStdString(r.simulator->caFile());
    for (auto _ : state) {
        if (!bareGet(url, ca, int(state.range(0)))) {
            state.SkipWithError("bare request failed");
        }
    }
}

// Bare request and request taken in turns in the same loop, so that the machine's load
// falls on both alike. Counters: mean microseconds of each and the dispatcher's share
// (request - bare) / request in percent. Args: HTTPS, log on, and 1 to time the
// transport alone in place of request.
void BM_SameRunShare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool https = state.range(0) == 1;
    Rig& r = rig(https);
    r.setLog(state.range(1) == 1);
    const QByteArray url = r.cardUrl().toUtf8();
    const QByteArray ca = QByteArray::fromStdString(r.simulator->caFile());
    const QString card = QString::fromLatin1(kCard);
    const Http::Options options = r.api.transportOptions();
    Clock::duration bare{};
    Clock::duration api{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bareGet(url, ca, https ? 1 : 0);
        const auto t1 = Clock::now();
        if (state.range(2) == 1) {
            benchmark::DoNotOptimize(Http::httpGetRequest(QString::fromUtf8(url), options));
        } else {
            benchmark::DoNotOptimize(r.api.cardInfo(card));
        }
        const auto t2 = Clock::now();
        bare += t1 - t0;
        api += t2 - t1;
    }
    r.setLog(false);
    const double n = double(state.iterations());
    const double bareUs = std::chrono::duration<double, std::micro>(bare).count() / n;
    const double apiUs = std::chrono::duration<double, std::micro>(api).count() / n;
    state.counters["bare_us"] = bareUs;
    state.counters["api_us"] = apiUs;
    state.counters["share_pct"] = 100.0 * (apiUs - bareUs) / apiUs;
}

// The transport alone on the same URL: arg 0 HTTP; arg 1 HTTPS with the CA file read per
// request (system CAs loaded each time); arg 2 HTTPS with a shared trust store, as the
// service client uses it.
void BM_TransportGet(benchmark::State& state) {
    Rig& r = rig(state.range(0) >= 1);
    const QString url = r.cardUrl();
    Http::Options options;
    options.caFile = QString::fromStdString(r.simulator->caFile());
    if (state.range(0) == 2) {
        options.trust = std::make_shared<const Http::TrustStore>(options.caFile);
    }
    for (auto _ : state) {
        if (Http::httpGetRequest(url, options).isEmpty()) {
            state.SkipWithError("transport request failed");
        }
    }
}

void BM_ApiRequest(benchmark::State& state) {
    Rig& r = rig(state.range(0) == 1);
    r.setLog(state.range(1) == 1);
    const QString card = QString::fromLatin1(kCard);
    for (auto _ : state) {
        const service::ServiceAnswer answer = r.api.cardInfo(card);
        if (answer.value(QStringLiteral("status")).toText() != QLatin1String("ok")) {
            state.SkipWithError("card request failed");
        }
    }
    r.setLog(false);
}

// The dispatcher's work around one exchange, on the simulator's real card answer.
void BM_DispatcherOwnWork(benchmark::State& state) {
    Rig& r = rig(false);
    r.setLog(state.range(0) == 1);
    const QString answerText = Http::httpGetRequest(r.cardUrl());
    JsonObject params;
    params.add(QStringLiteral("token"), r.api.sessionToken());
    for (auto _ : state) {
        r.log.writeLog(QStringLiteral("===== Request ====="));
        r.log.writeLog(
            service::maskRequestLine(QStringLiteral("cards/") + QString::fromLatin1(kCard)));
        benchmark::DoNotOptimize(Http::encodeParams(params));
        const JsonValue parsed = JSON::parseJson(answerText);
        benchmark::DoNotOptimize(JSON::parseErrors());
        r.log.writeLog(QStringLiteral("===== Response ====="));
        r.log.writeLog(service::maskAnswerTokens(JSON::writeJson(parsed)));
    }
    r.setLog(false);
}

// The pieces of that work one by one.
void BM_DispatcherPiece(benchmark::State& state) {
    Rig& r = rig(false);
    const QString answerText = Http::httpGetRequest(r.cardUrl());
    const JsonValue parsed = JSON::parseJson(answerText);
    const settings::UserSettings store(r.profile.locations());
    const settings::InstallationConfig config(r.profile.locations());
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(store.read(settings::Key::log));
                break;
            case 1:
                benchmark::DoNotOptimize(config.serviceUrl(QStringLiteral("11")));
                break;
            case 2:
                benchmark::DoNotOptimize(JSON::parseJson(answerText));
                break;
            case 3:
                benchmark::DoNotOptimize(JSON::writeJson(parsed));
                break;
            case 4:
                benchmark::DoNotOptimize(service::maskAnswerTokens(answerText));
                break;
            case 5:
                r.log.writeLog(QStringLiteral("===== Request ====="));
                break;
        }
    }
}

void BM_HashToolRun(benchmark::State& state) {
    Rig& r = rig(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.hashTool.runHashTool(QStringLiteral("1234")));
    }
}

BENCHMARK(BM_BareCurl)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportGet)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApiRequest)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameRunShare)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatcherOwnWork)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatcherPiece)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HashToolRun)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
