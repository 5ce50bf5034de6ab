// The HTTP transport against the voucher-service simulator, over HTTP and HTTPS.

#include <gtest/gtest.h>

#include <ostream>

#include <QDateTime>
#include <QStringList>
#include <chrono>
#include <string>
#include <tuple>

#include "support/SimulatorFixture.h"
#include "support/linux/DripServer.h"
#include "support/linux/RecordingProxy.h"
#include "transport/Http.h"
#include "transport/JsonValue.h"
#include "transport/Windows1252.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RunningSimulator;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// ---- form encoding ----

struct EncodeCase {
    const char16_t* value;
    const char* encoded;
};

class UrlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTest, EncodesEverythingButLettersAndDigits) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(utf8(Http::urlEncode(QString::fromUtf16(c.value))), c.encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UrlEncodeTest,
    ::testing::Values(EncodeCase{u"", ""}, EncodeCase{u"AZaz09", "AZaz09"},
                      EncodeCase{u"a b", "a%20b"}, EncodeCase{u"12.5", "12%2E5"},
                      EncodeCase{u"\t", "%09"}, EncodeCase{u"\u00e4", "%E4"},
                      EncodeCase{u"-._~", "%2D%2E%5F%7E"},
                      EncodeCase{u"/$+&=?", "%2F%24%2B%26%3D%3F"}, EncodeCase{u"\u20ac", "%80"},
                      EncodeCase{u"\u0081", "%81"},
                      // Outside Windows-1252: the code page's replacement character.
                      EncodeCase{u"\u4e2d", "%3F"}, EncodeCase{u"x\U0001F600y", "x%3Fy"}));

TEST(EncodeParamsTest, EmptyListGivesEmptyText) {
    EXPECT_EQ(Http::encodeParams(JsonObject()), QString());
}

TEST(EncodeParamsTest, JoinsMembersInOrderOfAdditionWithNamesUnencoded) {
    JsonObject params;
    params.add(QStringLiteral("state"), QStringLiteral("reserve"));
    params.add(QStringLiteral("user"), QStringLiteral("a/b$c"));
    params.add(QStringLiteral("odd name/x"), QStringLiteral(""));
    params.add(QStringLiteral("amount"), *Decimal::parse(u"12.50"));
    EXPECT_EQ(utf8(Http::encodeParams(params)),
              "state=reserve&user=a%2Fb%24c&odd name/x=&amount=12%2E5");
}

// ---- requests against the simulator ----

const std::string kCard = "1000000000000001";

JsonObject bookingParams() {
    JsonObject params;
    params.add(QStringLiteral("state"), QStringLiteral("reserve"));
    params.add(QStringLiteral("user"), QStringLiteral("a/b$c"));
    params.add(QStringLiteral("varioamount"), QStringLiteral("7.5"));
    return params;
}

// Runs the simulator over plain HTTP or over HTTPS (parameter true).
class HttpExchangeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        sim::Options options;
        if (GetParam()) {
            options = testsupport::httpsOptions();
        }
        m_sim = std::make_unique<RunningSimulator>(options);
    }

    QString url(const std::string& resource) const {
        return m_sim->baseUrl() + QString::fromStdString(resource);
    }
    Http::Options options() const {
        Http::Options o;
        o.caFile = m_sim->caFile();
        o.logSink = [this](const QString& raw) { logged.append(raw); };
        return o;
    }
    sim::JournalEntry onlyEntry() const {
        const auto journal = (*m_sim)->journal();
        EXPECT_EQ(journal.size(), 1u);
        return journal.empty() ? sim::JournalEntry{} : journal.front();
    }
    void inject(const std::string& resource, const sim::Fault& fault) {
        (*m_sim)->injectFault(resource, fault);
    }

    std::unique_ptr<RunningSimulator> m_sim;
    mutable QStringList logged;
};

TEST_P(HttpExchangeTest, GetSendsQueryAsGivenWithItsUserAgentOverHttp10) {
    const QString answer = Http::httpGetRequest(
        url("cards/" + kCard) + QStringLiteral("?b=2&a=%2E&token=t"), options());

    const sim::JournalEntry entry = onlyEntry();
    EXPECT_EQ(entry.method, "GET");
    EXPECT_EQ(entry.resource, "cards/" + kCard);
    EXPECT_EQ(entry.rawQuery, "b=2&a=%2E&token=t");
    EXPECT_EQ(entry.paramNames(), (std::vector<std::string>{"b", "a", "token"}));
    EXPECT_EQ(entry.version, "HTTP/1.0");
    EXPECT_EQ(entry.header("User-Agent"), "ORV:INET");
    EXPECT_EQ(entry.tls, GetParam());
    EXPECT_EQ(utf8(answer), entry.responseBody);
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_TRUE(logged.isEmpty()) << "a GET answer is not logged by the transport";
}

TEST_P(HttpExchangeTest, EachVerbSendsTheFormBodyWithItsHeadersAndLogsTheRawAnswer) {
    for (const char* verb : {"POST", "PUT", "DELETE"}) {
        (*m_sim)->clearJournal();
        logged.clear();
        const QString body = Http::encodeParams(bookingParams());
        const QString answer = Http::httpPostRequest(url("cards/" + kCard + "/activate"), body,
                                                     QString::fromLatin1(verb), options());

        const sim::JournalEntry entry = onlyEntry();
        EXPECT_EQ(entry.method, verb);
        EXPECT_EQ(entry.path, "/api/cards/" + kCard + "/activate");
        EXPECT_EQ(entry.body, "state=reserve&user=a%2Fb%24c&varioamount=7%2E5");
        EXPECT_EQ(entry.paramNames(), (std::vector<std::string>{"state", "user", "varioamount"}));
        EXPECT_EQ(entry.version, "HTTP/1.0");
        EXPECT_EQ(entry.header("User-Agent"), "ORV Markthaus");
        EXPECT_EQ(entry.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(entry.hasHeader("Expect"));
        EXPECT_EQ(utf8(answer), entry.responseBody) << verb;
        EXPECT_EQ(logged, QStringList{answer}) << verb;
    }
}

// The body of an error status is the answer text; its status comes back beside it, for
// both functions, and stays untouched when no answer arrived.
TEST_P(HttpExchangeTest, HttpErrorStatusStillGivesTheBodyAndItsStatusBesideIt) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = "{\"status\":\"kaputt\"}";
    fault.httpStatus = 504;
    fault.times = 2;
    inject("sessions", fault);
    long status = 0;
    Http::Options withStatus = options();
    withStatus.httpStatus = &status;
    EXPECT_EQ(
        utf8(Http::httpPostRequest(url("sessions"), QString(), QStringLiteral("POST"), withStatus)),
        fault.body);
    EXPECT_EQ(status, 504);
    status = 0;
    EXPECT_EQ(utf8(Http::httpGetRequest(url("sessions"), withStatus)), fault.body);
    EXPECT_EQ(status, 504);

    EXPECT_FALSE(Http::httpGetRequest(url("cards/" + kCard), withStatus).isEmpty());
    EXPECT_EQ(status, (*m_sim)->journal().back().responseStatus);
    EXPECT_NE(status, 504);
    sim::Fault dropped;
    dropped.kind = sim::FaultKind::DropConnection;
    inject("sessions", dropped);
    status = 0;
    EXPECT_TRUE(Http::httpGetRequest(url("sessions"), withStatus).isEmpty());
    EXPECT_EQ(status, 0);
}

// A document keeps its status and its bytes as sent; without an HTTP answer the status is 0.
TEST_P(HttpExchangeTest, GetDocumentKeepsTheStatusAndTheBytesAsSent) {
    sim::Fault pdf;
    pdf.kind = sim::FaultKind::CustomBody;
    pdf.contentType = "application/pdf";
    pdf.body = "%PDF-1.4\n\x80\x81\xff";
    inject("cards/" + kCard, pdf);
    const Http::Document served = Http::httpGetDocument(url("cards/" + kCard) + u'?', options());
    EXPECT_EQ(served.httpStatus, 200);
    EXPECT_EQ(served.bytes, QByteArray("%PDF-1.4\n\x80\x81\xff"));

    const Http::Document refused = Http::httpGetDocument(url("cards/" + kCard) + u'?', options());
    EXPECT_EQ(refused.httpStatus, 401);
    EXPECT_TRUE(refused.bytes.contains("session_expired")) << refused.bytes.toStdString();

    sim::Fault drop;
    drop.kind = sim::FaultKind::DropConnection;
    inject("cards/" + kCard, drop);
    const Http::Document dropped = Http::httpGetDocument(url("cards/" + kCard) + u'?', options());
    EXPECT_EQ(dropped.httpStatus, 0);
    EXPECT_TRUE(dropped.bytes.isEmpty());
}

TEST_P(HttpExchangeTest, LargeAnswersArriveWhole) {
    for (const std::size_t size : {std::size_t{5000}, std::size_t{1024 * 1024}}) {
        (*m_sim)->clearJournal();
        sim::Fault fault;
        fault.kind = sim::FaultKind::LargeAnswer;
        fault.size = size;
        inject("cards/" + kCard, fault);

        const QString answer = Http::httpGetRequest(url("cards/" + kCard) + '?', options());
        EXPECT_EQ(std::size_t(answer.size()), size);
        EXPECT_EQ(Windows1252::encode(answer).toStdString(), onlyEntry().responseBody);
    }
}

TEST_P(HttpExchangeTest, Bytes80And81ComeBackAsTheSameCharactersAndBytes) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::RawBytes;
    inject("sessions", fault);

    const QString answer =
        Http::httpPostRequest(url("sessions"), QString(), QStringLiteral("POST"), options());
    EXPECT_TRUE(answer.contains(QChar(0x20AC)));
    EXPECT_TRUE(answer.contains(QChar(0x0081)));
    const std::string sent = onlyEntry().responseBody;
    EXPECT_NE(sent.find("\x80\x81"), std::string::npos);
    EXPECT_EQ(Windows1252::encode(answer).toStdString(), sent);
}

TEST_P(HttpExchangeTest, BrokenOffAnswersGiveWhatArrived) {
    struct Case {
        sim::FaultKind kind;
        bool partial;  // the first half of the answer arrives
    };
    for (const Case c :
         {Case{sim::FaultKind::DropConnection, false}, Case{sim::FaultKind::EmptyAnswer, false},
          Case{sim::FaultKind::CutOffTransfer, true}, Case{sim::FaultKind::CutOffAnswer, true}}) {
        (*m_sim)->clearJournal();
        logged.clear();
        sim::Fault fault;
        fault.kind = c.kind;
        inject("sessions", fault);

        const QString answer =
            Http::httpPostRequest(url("sessions"), QString(), QStringLiteral("POST"), options());
        const std::string full = onlyEntry().responseBody;
        if (c.partial) {
            ASSERT_FALSE(answer.isEmpty()) << int(c.kind);
            EXPECT_LT(std::size_t(answer.size()), full.size());
            EXPECT_EQ(full.rfind(utf8(answer), 0), 0u) << "a prefix of the answer";
        } else {
            EXPECT_TRUE(answer.isEmpty()) << int(c.kind);
        }
        EXPECT_EQ(logged, QStringList{answer});
    }
}

TEST_P(HttpExchangeTest, AStalledAnswerEndsLikeABrokenConnection) {
    sim::Fault stall;
    stall.kind = sim::FaultKind::StallMidAnswer;
    stall.delay = 4s;
    inject("sessions", stall);
    Http::Options o = options();
    o.stallSeconds = 1;

    const QString answer =
        Http::httpPostRequest(url("sessions"), QString(), QStringLiteral("POST"), o);
    const std::string full = onlyEntry().responseBody;
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_LT(std::size_t(answer.size()), full.size());

    sim::Fault silent;
    silent.kind = sim::FaultKind::Delay;
    silent.delay = 4s;
    inject("cards/" + kCard, silent);
    EXPECT_TRUE(Http::httpGetRequest(url("cards/" + kCard) + '?', o).isEmpty());
}

TEST_P(HttpExchangeTest, AnAnswerOverTheSizeLimitEndsTheRequest) {
    Http::Options o = options();
    o.maxAnswerBytes = 64 * 1024;
    sim::Fault large;
    large.kind = sim::FaultKind::LargeAnswer;
    large.size = std::size_t(o.maxAnswerBytes) + 1;
    inject("cards/" + kCard, large);
    try {
        Http::httpGetRequest(url("cards/" + kCard) + '?', o);
        ADD_FAILURE() << "an answer one byte over the limit was taken";
    } catch (const Http::TransferFailure& failure) {
        EXPECT_EQ(failure.reason(), Http::TransferFailure::Reason::AnswerTooLarge);
        EXPECT_EQ(failure.number(), 12030);
        EXPECT_TRUE(failure.description().contains(QStringLiteral("65536"))) << failure.what();
    }

    large.size = 1024 * 1024;
    inject("sessions", large);
    EXPECT_THROW(Http::httpPostRequest(url("sessions"), QString(), QStringLiteral("POST"), o),
                 Http::TransferFailure);
    EXPECT_TRUE(logged.isEmpty()) << "the caller logs why; no partial answer is logged";

    large.size = std::size_t(o.maxAnswerBytes);
    inject("cards/" + kCard, large);
    EXPECT_EQ(Http::httpGetRequest(url("cards/" + kCard) + '?', o).size(), o.maxAnswerBytes)
        << "an answer of exactly the limit arrives whole";
}

INSTANTIATE_TEST_SUITE_P(Schemes, HttpExchangeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

// ---- TLS checks ----

struct TlsCase {
    const char* name;
    sim::CertificateVariant certificate;
    const char* host;
    bool passCaFile;
    bool answered;
};

// Second parameter: the CAs come as a shared trust store instead of a file per request.
class HttpsTrustTest : public ::testing::TestWithParam<std::tuple<TlsCase, bool>> {};

TEST_P(HttpsTrustTest, OnlyAVerifiedPeerIsAnswered) {
    const auto& [c, shared] = GetParam();
    RunningSimulator simulator(testsupport::httpsOptions(c.certificate));
    Http::Options options;
    const QString caFile = c.passCaFile ? simulator.caFile() : QString();
    if (shared) {
        options.trust = std::make_shared<const Http::TrustStore>(caFile);
        ASSERT_TRUE(options.trust->isUsable());
    } else {
        options.caFile = caFile;
    }
    QStringList logged;
    options.logSink = [&logged](const QString& raw) { logged.append(raw); };
    const QString base = QString::fromStdString(simulator->baseUrl(c.host));

    const QString get =
        Http::httpGetRequest(base + QStringLiteral("cards/1000000000000001?"), options);
    const QString post = Http::httpPostRequest(base + QStringLiteral("sessions"), QString(),
                                               QStringLiteral("POST"), options);
    EXPECT_EQ(!get.isEmpty(), c.answered);
    EXPECT_EQ(!post.isEmpty(), c.answered);
    EXPECT_EQ(logged, QStringList{post});
    // A refused peer never sees a request.
    EXPECT_EQ(simulator->journalSize(), c.answered ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpsTrustTest,
    ::testing::Combine(
        ::testing::Values(
            TlsCase{"ValidByAddress", sim::CertificateVariant::Valid, "127.0.0.1", true, true},
            TlsCase{"ValidByName", sim::CertificateVariant::Valid, "localhost", true, true},
            TlsCase{"SystemCasOnly", sim::CertificateVariant::Valid, "127.0.0.1", false, false},
            TlsCase{"WrongCa", sim::CertificateVariant::OtherCa, "127.0.0.1", true, false},
            TlsCase{"WrongHostName", sim::CertificateVariant::WrongHost, "127.0.0.1", true, false},
            TlsCase{"Expired", sim::CertificateVariant::Expired, "127.0.0.1", true, false}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "SharedStore" : "CaFile");
    });

TEST(HttpsTrustTest, AnUnreadableCaFileTrustsNothingExtra) {
    RunningSimulator simulator(testsupport::httpsOptions());
    Http::Options options;
    options.caFile = QStringLiteral("/nonexistent/ca.pem");
    EXPECT_TRUE(
        Http::httpGetRequest(simulator.baseUrl() + QStringLiteral("sessions?"), options).isEmpty());

    options.trust = std::make_shared<const Http::TrustStore>(options.caFile);
    EXPECT_FALSE(options.trust->isUsable());
    EXPECT_TRUE(
        Http::httpGetRequest(simulator.baseUrl() + QStringLiteral("sessions?"), options).isEmpty());
    EXPECT_EQ(simulator->journalSize(), 0u);
}

// ---- a service that trickles its answer ----

// One byte a second never trips the stall limit; the overall deadline ends the request.
TEST(HttpDeadlineTest, ADrippingAnswerEndsAtTheDeadline) {
    testsupport::DripServer drip;
    ASSERT_TRUE(drip.isListening());
    Http::Options options;
    options.deadlineSeconds = 3;
    QStringList logged;
    options.logSink = [&logged](const QString& raw) { logged.append(raw); };

    const auto expectDeadline = [](const auto& request) {
        try {
            request();
            ADD_FAILURE() << "the request outlived its deadline";
        } catch (const Http::TransferFailure& failure) {
            EXPECT_EQ(failure.reason(), Http::TransferFailure::Reason::DeadlinePassed);
            EXPECT_EQ(failure.number(), 12002);
        }
    };
    expectDeadline(
        [&] { Http::httpGetRequest(drip.baseUrl() + QStringLiteral("sessions?"), options); });
    expectDeadline([&] {
        Http::httpPostRequest(drip.baseUrl() + QStringLiteral("sessions"), QStringLiteral("a=1"),
                              QStringLiteral("POST"), options);
    });
    EXPECT_EQ(drip.connections(), 2);
    EXPECT_GT(drip.bytesSent(), 0) << "the answer was trickling when the deadline came";
    EXPECT_TRUE(logged.isEmpty());
}

// ---- plain HTTP only to this machine ----

struct PlainHostCase {
    const char* name;
    const char* hostAndPort;  // "%1" stands for the simulator's port
    bool allowed;
};

void PrintTo(const PlainHostCase& c, std::ostream* out) {
    *out << c.name;
}

class PlainHttpHostTest : public ::testing::TestWithParam<PlainHostCase> {
protected:
    RunningSimulator simulator;
    QString url() const {
        return QStringLiteral("http://") +
               QString::fromLatin1(GetParam().hostAndPort).arg(simulator->port()) +
               QStringLiteral("/api/sessions");
    }
};

// A refused URL throws before any connection; an allowed one is requested (the simulator
// answers on 127.0.0.1 and localhost; elsewhere on this machine nobody listens).
TEST_P(PlainHttpHostTest, OnlyLoopbackHostsAreAsked) {
    Http::Options options;
    options.connectTimeoutSeconds = 5;
    for (const bool post : {false, true}) {
        const auto request = [&] {
            return post ? Http::httpPostRequest(url(), QString(), QStringLiteral("POST"), options)
                        : Http::httpGetRequest(url() + u'?', options);
        };
        if (GetParam().allowed) {
            EXPECT_NO_THROW(request());
            continue;
        }
        try {
            request();
            ADD_FAILURE() << "sent in the clear to " << GetParam().hostAndPort;
        } catch (const Http::TransferFailure& failure) {
            EXPECT_EQ(failure.reason(), Http::TransferFailure::Reason::PlainHttpToRemoteHost);
            EXPECT_EQ(failure.number(), 12006);
            EXPECT_TRUE(failure.description().contains(QStringLiteral("https://")));
        }
    }
    if (!GetParam().allowed) {
        EXPECT_EQ(simulator->journalSize(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PlainHttpHostTest,
    ::testing::Values(PlainHostCase{"Loopback", "127.0.0.1:%1", true},
                      PlainHostCase{"LocalhostAnyCase", "LocalHost:%1", true},
                      PlainHostCase{"OtherLoopbackAddress", "127.45.6.7:%1", true},
                      PlainHostCase{"Ipv6Loopback", "[::1]:%1", true},
                      PlainHostCase{"PrivateNetwork", "10.0.0.1:%1", false},
                      PlainHostCase{"DocumentationNetwork", "192.0.2.1:%1", false},
                      PlainHostCase{"AnyAddress", "0.0.0.0:%1", false},
                      PlainHostCase{"NameStartingLikeLocalhost", "localhost.example:%1", false},
                      PlainHostCase{"NameStartingLikeLoopback", "127.0.0.1.example:%1", false},
                      PlainHostCase{"LoopbackAsUserName", "127.0.0.1@192.0.2.1:%1", false},
                      PlainHostCase{"OtherIpv6", "[2001:db8::1]:%1", false},
                      PlainHostCase{"MappedIpv4", "[::ffff:127.0.0.1]:%1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- proxies of the environment ----

// Names a proxy in every variable libcurl reads one from, for the time of a test.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QString& proxyUrl) {
        for (const char* name : kProxyVariables) {
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            qputenv(name, proxyUrl.toUtf8());
        }
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            qunsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value, wasSet] : m_saved) {
            wasSet ? qputenv(name, value) : qunsetenv(name);
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    static constexpr const char* kProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                      "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

class HttpProxyTest : public ::testing::TestWithParam<bool> {
protected:
    bool secure() const { return GetParam(); }
    void SetUp() override {
        ASSERT_TRUE(m_proxy.isListening());
        m_sim = std::make_unique<RunningSimulator>(secure() ? testsupport::httpsOptions()
                                                            : sim::Options{});
        m_options.caFile = m_sim->caFile();
        m_options.connectTimeoutSeconds = 5;
        m_options.stallSeconds = 5;
    }
    testsupport::RecordingProxy m_proxy;
    std::unique_ptr<RunningSimulator> m_sim;
    Http::Options m_options;
};

// Plain HTTP (to this machine only) never takes the proxy: the API key, the device hash and
// the session token would reach it. HTTPS goes the way the system's settings say, as shops
// behind a proxy need.
TEST_P(HttpProxyTest, OnlyHttpsTakesTheProxyOfTheEnvironment) {
    const ProxyEnvironment environment(m_proxy.url());
    const QString base = m_sim->baseUrl();

    const QString got = Http::httpGetRequest(base + QStringLiteral("devices/me?"), m_options);
    const QString posted =
        Http::httpPostRequest(base + QStringLiteral("sessions"), QStringLiteral("api_key=k"),
                              QStringLiteral("POST"), m_options);

    const auto requests = m_proxy.requests();
    if (secure()) {
        ASSERT_EQ(requests.size(), 2u);
        const std::string host = base.section(u'/', 2, 2).toStdString();
        for (const std::string& head : requests) {
            EXPECT_EQ(head.rfind("CONNECT " + host + " ", 0), 0u) << head;
        }
        EXPECT_TRUE((*m_sim)->journal().empty());
    } else {
        EXPECT_TRUE(requests.empty()) << requests.front();
        EXPECT_EQ((*m_sim)->journal().size(), 2u);
        EXPECT_TRUE(got.startsWith(QStringLiteral("{"))) << got.toStdString();
        EXPECT_TRUE(posted.startsWith(QStringLiteral("{"))) << posted.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, HttpProxyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

// ---- addresses that cannot be used ----

TEST(HttpUnreachableTest, NoServiceGivesTheEmptyAnswerWithoutAnError) {
    std::string closedBase;
    {
        RunningSimulator simulator;
        closedBase = simulator->baseUrl();
    }  // stopped: the port is closed now
    const QString base = QString::fromStdString(closedBase);
    QStringList logged;
    Http::Options options;
    options.logSink = [&logged](const QString& raw) { logged.append(raw); };

    EXPECT_TRUE(Http::httpGetRequest(base + QStringLiteral("sessions?"), options).isEmpty());
    EXPECT_TRUE(Http::httpPostRequest(base + QStringLiteral("sessions"), QStringLiteral("a=1"),
                                      QStringLiteral("POST"), options)
                    .isEmpty());
    EXPECT_EQ(logged, QStringList{QString()});
}

TEST(HttpUnreachableTest, UnusableUrlsSendNothing) {
    RunningSimulator simulator;
    const QString hostOnly = simulator.baseUrl().section(QLatin1Char('/'), 0, 2);  // no path
    const QStringList urls = {
        QStringLiteral("cards/1000000000000001?"),  // no base URL: no system selected
        QStringLiteral("ftp://127.0.0.1/api/sessions"),
        hostOnly,
    };
    for (const QString& url : urls) {
        EXPECT_TRUE(Http::httpPostRequest(url, QString(), QStringLiteral("POST")).isEmpty())
            << utf8(url);
    }
    EXPECT_TRUE(Http::httpGetRequest(urls[0]).isEmpty());
    EXPECT_TRUE(Http::httpGetRequest(urls[1]).isEmpty());
    EXPECT_EQ(simulator->journalSize(), 0u);
}

// ---- the diagnostic probe ----

using Outcome = Http::Probe::Outcome;

struct ProbeTrustCase {
    const char* name;
    sim::CertificateVariant certificate;
    const char* host;
    Outcome outcome;
};

void PrintTo(const ProbeTrustCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpProbeTrustTest : public ::testing::TestWithParam<ProbeTrustCase> {};

TEST_P(HttpProbeTrustTest, TellsWhetherTheServiceWasReachedOverVerifiedTls) {
    const ProbeTrustCase& c = GetParam();
    RunningSimulator simulator(testsupport::httpsOptions(c.certificate));
    Http::Options options;
    options.caFile = simulator.caFile();

    const Http::Probe probe =
        Http::probeUrl(QString::fromStdString(simulator->baseUrl(c.host)), options);

    EXPECT_EQ(probe.outcome, c.outcome);
    const bool answered = c.outcome == Outcome::Answered;
    EXPECT_EQ(probe.detail.isEmpty(), answered) << utf8(probe.detail);
    EXPECT_EQ(probe.httpStatus != 0, answered);
    EXPECT_EQ(probe.serverDate.isValid(), answered);
    EXPECT_EQ(simulator->journalSize(), answered ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpProbeTrustTest,
    ::testing::Values(ProbeTrustCase{"ValidByAddress", sim::CertificateVariant::Valid, "127.0.0.1",
                                     Outcome::Answered},
                      ProbeTrustCase{"ValidByName", sim::CertificateVariant::Valid, "localhost",
                                     Outcome::Answered},
                      ProbeTrustCase{"WrongCa", sim::CertificateVariant::OtherCa, "127.0.0.1",
                                     Outcome::TlsFailed},
                      ProbeTrustCase{"WrongHostName", sim::CertificateVariant::WrongHost,
                                     "127.0.0.1", Outcome::TlsFailed},
                      ProbeTrustCase{"Expired", sim::CertificateVariant::Expired, "127.0.0.1",
                                     Outcome::TlsFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpProbeTest, SendsOnlyTheUrlAndHandsBackTheServiceDate) {
    sim::Options options = testsupport::httpsOptions();
    options.dateOffset = std::chrono::hours(2);
    RunningSimulator simulator(options);
    Http::Options trust;
    trust.caFile = simulator.caFile();

    const Http::Probe probe = Http::probeUrl(simulator.baseUrl(), trust);

    ASSERT_EQ(probe.outcome, Outcome::Answered);
    EXPECT_EQ(probe.httpStatus, simulator->journal().front().responseStatus);
    EXPECT_TRUE(probe.dateHeader.endsWith(QStringLiteral(" GMT"))) << utf8(probe.dateHeader);
    const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(probe.serverDate);
    EXPECT_NEAR(double(ahead), 7200.0, 5.0);
    const sim::JournalEntry entry = simulator->journal().front();
    EXPECT_EQ(entry.method, "GET");
    EXPECT_EQ(entry.path, "/api/");
    EXPECT_TRUE(entry.params.empty());
    EXPECT_TRUE(entry.body.empty());
}

TEST(HttpProbeTest, TellsWhereTheWayToTheServiceEnds) {
    RunningSimulator https(testsupport::httpsOptions());
    std::string closedBase;
    {
        RunningSimulator stopped;
        closedBase = stopped->baseUrl();
    }
    Http::Options badCa;
    badCa.caFile = QStringLiteral("/nonexistent/ca.pem");
    const struct {
        QString url;
        Http::Options options;
        Outcome outcome;
    } cases[] = {
        {QString::fromStdString(closedBase), {}, Outcome::NotReachable},
        {QStringLiteral("https://vendaria.invalid/api/"), {}, Outcome::HostNotFound},
        {QStringLiteral("http://192.0.2.1/api/"), {}, Outcome::PlainHttpToRemoteHost},
        {QStringLiteral("devices/me"), {}, Outcome::NotAnUrl},
        {https.baseUrl(), badCa, Outcome::CaFileUnusable},
    };
    for (const auto& c : cases) {
        const Http::Probe probe = Http::probeUrl(c.url, c.options);
        EXPECT_EQ(probe.outcome, c.outcome) << utf8(c.url);
        EXPECT_EQ(probe.httpStatus, 0) << utf8(c.url);
    }
    EXPECT_EQ(https->journalSize(), 0u);
}

TEST(HttpProbeTest, ADroppedConnectionIsNoAnswer) {
    RunningSimulator simulator;
    sim::Fault drop;
    drop.kind = sim::FaultKind::DropConnection;
    simulator->injectFault("*", drop);
    const Http::Probe probe = Http::probeUrl(simulator.baseUrl());
    EXPECT_EQ(probe.outcome, Outcome::NoAnswer);
    EXPECT_FALSE(probe.detail.isEmpty());
}

}  // namespace
