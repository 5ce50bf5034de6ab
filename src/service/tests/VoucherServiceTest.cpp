// The service client against the voucher-service simulator: dispatcher, session handling,
// device, card and transaction operations, and what reaches the request log.

#include "service/VoucherService.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <set>

#include "platform/linux/PosixProcessRunner.h"
#include "service/CredentialMask.h"
#include "service/RequestEncoding.h"
#include "service/ServiceStack.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/SimulatorFixture.h"
#include "transport/Http.h"

namespace {

using namespace std::chrono_literals;
using service::ServiceAnswer;
using service::VoucherService;
using testsupport::RecordingPrompt;
namespace Key = settings::Key;

// Drives the service client against a simulated voucher service and checks both ends of the
// exchange. The ApiTest fixture enrols a terminal profile, builds a service stack on it with a
// recording prompt and a counting process runner, and turns the request log on. A test calls the
// client through api and then compares the answer with the simulator's journal of requests, the
// recorded boxes and the log file. Injected faults shape the simulator's answers, so they are set
// before the call they are meant for. Tests that count requests mostly begin with openSession,
// which clears its own login from the journal.
const std::string kFixedInactive = sim::DemoData::fixedInactive;
const std::string kFixedActive = sim::DemoData::fixedActive;
const std::string kVariableInactive = sim::DemoData::variableInactive;
const QString kEmployee = QString::fromLatin1(sim::DemoData::employeeCodes[0]);

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

QString text(const ServiceAnswer& answer, const char* member) {
    return answer.value(QString::fromLatin1(member)).toText();
}
// Gives a null string when "data" is missing or is no object, so a wrong answer fails the
// comparison in the test instead of dereferencing a null pointer.
QString dataText(const ServiceAnswer& answer, const char* member) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? data->value(QString::fromLatin1(member)).toText() : QString();
}

// Runs each program for real and counts the runs.
class CountingRunner : public platform::ProcessRunner {
public:
    // The count goes up before the program starts, so a run that fails is counted too.
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        ++runs;
        return m_real.run(request);
    }
    // Lets a test prove that no external program ran: the count stays 0, or stays at the value
    // noted before the call.
    int runs = 0;

private:
    platform::PosixProcessRunner m_real;
};

// A terminal profile enrolled with the simulator's demo device, and the client on it.
class ApiTest : public testsupport::SimulatorFixture {
protected:
    // The base class goes first, because the enrolment below uses the address, CA file and demo
    // credentials that the simulator fixture supplies.
    void SetUp() override {
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
        // The log is on for every test of this fixture; those that need it off write the setting
        // again themselves.
        m_profile.settings().write(Key::log, QStringLiteral("1"));
    }

    // Takes the method first, as a request line reads, while journalFor wants the resource first.
    // Both are strings, so the compiler would not notice a swap.
    std::vector<sim::JournalEntry> requests(const std::string& method,
                                            const std::string& resource) const {
        return journalFor(resource, method);
    }
    // Counts login attempts since the journal was last cleared, refused ones included.
    std::size_t logins() const { return requests("POST", "sessions").size(); }
    std::vector<std::string> methodsAndResources() const {
        return testsupport::methodsAndResources(journal());
    }
    // An empty journal gives a default entry, since back() on an empty vector is undefined. The
    // entry is returned by value and stays valid when the journal grows or is cleared.
    sim::JournalEntry last() const {
        const auto all = journal();
        return all.empty() ? sim::JournalEntry{} : all.back();
    }
    // Opens a session the way the terminal does and forgets the login in the journal.
    void openSession() {
        // ASSERT_EQ needs a void function and returns from this helper alone. After a failed login
        // the journal keeps its entries and the calling test runs on.
        ASSERT_EQ(text(api.openSession(), "status"), QStringLiteral("ok"));
        simulator().clearJournal();
    }

    apitest::Profile m_profile;
    CountingRunner m_runner;
    RecordingPrompt prompt;
    // Declared after the profile, prompt and runner because its initialiser uses them; members are
    // built in declaration order and destroyed in reverse. The stack exists before SetUp enrols
    // the profile, which works because the client reads settings and configuration at each
    // request.
    service::ServiceStack m_stack{m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR),
                                  prompt, m_runner};
    // Refers into m_stack, so it has to be declared after it.
    VoucherService& api = m_stack.api();
};

// ---- automatic login and the token ----

TEST_F(ApiTest, CardRequestWithoutSessionLogsInFirstAndSendsTheNewTokenLast) {
    // No session is opened beforehand, so the journal must show the automatic login followed by
    // the card request.
    const ServiceAnswer answer = api.cardInfo(q(kFixedInactive));

    EXPECT_EQ(text(answer, "status"), QStringLiteral("ok"));
    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"POST sessions", "GET cards/" + kFixedInactive}));
    const auto login = journal().front();
    // The comparison is with an ordered list, so an extra, missing or moved parameter fails.
    EXPECT_EQ(login.paramNames(), (std::vector<std::string>{"device", "api_key", "api_version"}));
    // The device token goes out as a bcrypt hash. Its salt differs from one hash to the next, so
    // the test verifies the hash against the plain token instead of comparing texts.
    EXPECT_TRUE(sim::bcryptVerify(demoDeviceToken().toStdString(), *login.param("device")));
    EXPECT_EQ(*login.param("api_key"), s(demoApiKey()));
    EXPECT_NE(login.rawQuery + login.body, "");
    // The point in the version is percent-encoded too: 150.0 travels as 150%2E0.
    EXPECT_NE(login.body.find("api_version=150%2E0"), std::string::npos);

    EXPECT_FALSE(api.sessionToken().isEmpty());
    // The card request carries the session token and nothing else; the device and API key belong
    // to the login.
    EXPECT_EQ(last().paramNames(), std::vector<std::string>{"token"});
    EXPECT_EQ(*last().param("token"), s(api.sessionToken()));
    EXPECT_EQ(dataText(answer, "code"), q(kFixedInactive));
}

TEST_F(ApiTest, DevicePathsGoOutWithoutALogin) {
    EXPECT_TRUE(api.deviceCheck());
    // Sends the same path through the general request call, to show that the exemption from the
    // login hangs on the path and not on the deviceCheck operation.
    api.request(QStringLiteral("GET"), QStringLiteral("devices/me"), JsonObject());
    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"GET devices/me", "GET devices/me"}));
    // An empty list still writes the "?".
    EXPECT_TRUE(last().hadQuestionMark);
    EXPECT_EQ(last().rawQuery, "");
    EXPECT_TRUE(api.sessionToken().isEmpty());
}

TEST_F(ApiTest, GetWithSessionCarriesOnlyThePercentEncodedToken) {
    openSession();
    ASSERT_TRUE(api.pingSession().has_value());
    // Comparing the whole raw query shows two things at once: the token is encoded, and nothing
    // stands beside it.
    EXPECT_EQ(last().rawQuery, "token=" + s(Http::urlEncode(api.sessionToken())));
}

TEST_F(ApiTest, CallersOwnTokenIsKeptAndThePathPlaceholderStays) {
    openSession();
    // The service would refuse a foreign token; this answer only shows what was sent.
    sim::Fault accepted;
    accepted.kind = sim::FaultKind::CustomBody;
    accepted.body = R"({"status":"ok"})";
    // The wildcard covers whatever the last path segment turns into, since the placeholder may go
    // out as written or be replaced.
    injectFault("cards/*", accepted);
    JsonObject own;
    own.add(QStringLiteral("token"), QStringLiteral("mine"));
    // A caller's parameter named token switches off both uses of the session token: it is not
    // appended, and the placeholder in the path is not filled in.
    api.request(QStringLiteral("GET"), QStringLiteral("cards/{token}"), own);
    EXPECT_EQ(last().path, "/api/cards/{token}");
    EXPECT_EQ(last().rawQuery, "token=mine");

    // With no token parameter from the caller, the same path gets the session token in place of
    // the placeholder.
    api.request(QStringLiteral("GET"), QStringLiteral("cards/{token}"), JsonObject());
    EXPECT_EQ(last().resource, "cards/" + s(api.sessionToken()));
}

TEST_F(ApiTest, MethodsOtherThanGetPutDeleteGoAsPost) {
    openSession();
    for (const char* method : {"GET", "PUT", "DELETE", "POST", "PATCH", "get", ""}) {
        // The answers do not matter here, just the method that reached the simulator. The
        // comparison of names is case-sensitive, so "get" goes out as POST, and so does an empty
        // method.
        api.request(QString::fromLatin1(method), QStringLiteral("transactions/1"), JsonObject());
    }
    std::vector<std::string> methods;
    for (const auto& entry : journal()) {
        methods.push_back(entry.method);
    }
    EXPECT_EQ(methods,
              (std::vector<std::string>{"GET", "PUT", "DELETE", "POST", "POST", "POST", "POST"}));
}

// ---- expired sessions ----

struct ExpiryCase {
    // How many card requests in a row are answered with an expired session before the simulator
    // answers normally.
    int expiredAnswers;
    // The first attempt plus its repeats.
    std::size_t cardRequests;
    // Logins made while the call runs; the one from openSession is no longer in the journal.
    std::size_t relogins;
    const char* finalStatus;
};

// ApiTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base class.
class SessionExpiryTest : public ApiTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(SessionExpiryTest, LogsInAgainAtMostThreeTimes) {
    const ExpiryCase& c = GetParam();
    openSession();
    // The fault sits on the card path alone, so the logins in between succeed and hand out new
    // tokens.
    injectFault("cards/" + kFixedActive, sim::FaultKind::StatusSessionExpired, c.expiredAnswers);

    const ServiceAnswer answer = api.cardInfo(q(kFixedActive));

    EXPECT_EQ(requests("GET", "cards/" + kFixedActive).size(), c.cardRequests);
    EXPECT_EQ(logins(), c.relogins);
    EXPECT_EQ(text(answer, "status"), QString::fromLatin1(c.finalStatus));
    // An expired session is not shown to the user, not even when the attempts run out and the
    // status is passed on.
    EXPECT_TRUE(prompt.boxes.isEmpty());
    // Every repeat carries the token of the newest login, once, at the end.
    const auto cards = requests("GET", "cards/" + kFixedActive);
    EXPECT_EQ(cards.back().paramNames(), std::vector<std::string>{"token"});
    EXPECT_EQ(*cards.back().param("token"), s(api.sessionToken()));
}

// With one expired answer there are two card requests and one login between them. Three expired
// answers use up the three logins, and the fourth request succeeds. With four, that last request
// is refused as well, no further login follows, and the caller gets session_expired.
INSTANTIATE_TEST_SUITE_P(Counts, SessionExpiryTest,
                         ::testing::Values(ExpiryCase{1, 2, 1, "ok"}, ExpiryCase{3, 4, 3, "ok"},
                                           ExpiryCase{4, 4, 3, "session_expired"}));

TEST_F(ApiTest, StatusDifferingOnlyInCaseIsNoExpiry) {
    openSession();
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    // The status is compared exactly: with capitals it is an ordinary answer, handed to the caller
    // unchanged and without a login.
    fault.body = R"({"status":"Session_Expired","message":"x"})";
    injectFault("cards/" + kFixedActive, fault);

    const ServiceAnswer answer = api.cardInfo(q(kFixedActive));
    EXPECT_EQ(text(answer, "status"), QStringLiteral("Session_Expired"));
    EXPECT_EQ(logins(), 0u);
}

TEST_F(ApiTest, ALoginAnsweredWithSessionExpiredNeverLogsInFromInside) {
    // A count of -1 keeps the fault in force for as many requests as come, and "POST" limits it to
    // the login. If the login itself went through the expiry handling, the two would call each
    // other without end.
    injectFault("sessions", sim::FaultKind::StatusSessionExpired, -1, "POST");
    injectFault("cards/" + kFixedActive, sim::FaultKind::StatusSessionExpired, -1);

    const ServiceAnswer answer = api.cardInfo(q(kFixedActive));

    // The automatic login and three re-logins, one before each repeat; none nested.
    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"POST sessions", "GET cards/" + kFixedActive,
                                        "POST sessions", "GET cards/" + kFixedActive,
                                        "POST sessions", "GET cards/" + kFixedActive,
                                        "POST sessions", "GET cards/" + kFixedActive}));
    EXPECT_EQ(text(answer, "status"), QStringLiteral("session_expired"));
    // None of the refused logins brought a token, so the client must not be left holding one.
    EXPECT_TRUE(api.sessionToken().isEmpty());
    // Without a new token the request is repeated as it was: without one.
    EXPECT_TRUE(last().paramNames().empty());
}

TEST_F(ApiTest, APingRenewsASessionThatRanOut) {
    openSession();
    const QString before = api.sessionToken();
    // Ends the sessions at the simulator alone; the client still holds its old token and learns of
    // the expiry from the next answer.
    simulator().expireAllSessions();

    const auto answer = api.pingSession();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(text(*answer, "status"), QStringLiteral("ok"));
    // The ping is refused, a login follows, and the ping is repeated. The caller sees the second
    // answer.
    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"GET sessions", "POST sessions", "GET sessions"}));
    EXPECT_NE(api.sessionToken(), before);
    // Exactly one session is open and it is the client's, so the renewal leaves no stray session
    // behind.
    EXPECT_EQ(simulator().openSessions(), std::vector<std::string>{s(api.sessionToken())});
}

// ---- failures become answers ----

const QString kUnreadable = QStringLiteral("Fehler bei der internen Datenverarbeitung\r\n");
// Stands before the code and message of an answer that parsed but could not be used, such as an
// array or a null status, and before the gateway text. kUnreadable instead stands before the JSON
// reader's own error text.
const QString kNoConnection = QStringLiteral("Keine Verbindung zum Vendaria Dienst\r\n");

// QString::arg fills both %1 markers with the one number, so 502 appears after "Code:" and again
// in the brackets.
QString gatewayMessage(int httpStatus) {
    return QStringLiteral(
               "Code:%1\r\nMessage:Statt des Vendaria Dienstes hat ein Gateway geantwortet "
               "(HTTP %1)")
        .arg(httpStatus);
}

struct FailureCase {
    const char* name;
    sim::FaultKind kind;
    const char* body;       // CustomBody only
    const char* status;     // expected status
    QString messagePrefix;  // expected start of the message
    // Left empty where the test checks just the start of the message.
    QString exactMessage;   // expected whole message when not empty
    // Expected for each of the two requests, since the list is emptied between them.
    int boxes;
    bool fromService;  // a readable answer of the service, not one the client built
    // Has a default so that a row names it only when the HTTP status matters.
    int httpStatus = 200;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class DispatcherFailureTest : public ApiTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DispatcherFailureTest, GivesTheSpecifiedAnswer) {
    const FailureCase& c = GetParam();
    openSession();
    // Each failure is played through a read by GET and a booking by POST, as both must turn it
    // into the same kind of answer.
    for (const char* method : {"GET", "POST"}) {
        // Without this the POST round would count the box of the GET round.
        prompt.boxes.clear();
        sim::Fault fault;
        fault.kind = c.kind;
        fault.body = c.body;
        fault.httpStatus = c.httpStatus;
        // The fault has to sit on the exact resource the call below uses: the card itself for the
        // GET, its redeem path for the POST.
        const std::string resource = std::string(method) == "GET"
                                         ? "cards/" + kFixedActive
                                         : "cards/" + kFixedActive + "/redeem";
        injectFault(resource, fault);

        const ServiceAnswer answer =
            std::string(method) == "GET"
                ? api.cardInfo(q(kFixedActive))
                : api.redeemCard(q(kFixedActive), kEmployee, 1, service::BookAs::Reserved);

        EXPECT_EQ(text(answer, "status"), QString::fromLatin1(c.status)) << method;
        const QString message = text(answer, "message");
        EXPECT_TRUE(message.startsWith(c.messagePrefix)) << method << " " << s(message);
        if (!c.exactMessage.isEmpty()) {
            EXPECT_EQ(message, c.exactMessage) << method;
        }
        // An answer the client built has these two members and no more, in this order, so callers
        // find a status and a message whatever went wrong. The length check makes sure some detail
        // follows the fixed prefix.
        if (c.messagePrefix == kUnreadable || c.messagePrefix == kNoConnection) {
            EXPECT_EQ(answer.keys(),
                      (QStringList{QStringLiteral("status"), QStringLiteral("message")}));
            EXPECT_GT(message.size(), c.messagePrefix.size());
        }
        EXPECT_EQ(answer.cameFromService(), c.fromService) << method;
        // Has to be an ASSERT, because the lines below index the first box.
        ASSERT_EQ(prompt.boxes.size(), c.boxes) << method;
        if (c.boxes == 1) {
            EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Error);
            EXPECT_EQ(prompt.boxes[0].title,
                      QStringLiteral("Es ist ein Fehler beim Vendaria Dienst aufgetreten"));
            EXPECT_EQ(prompt.boxes[0].text, message);
        }
    }
    // The journal was not cleared between the rounds, so this covers GET and POST together.
    EXPECT_EQ(logins(), 0u) << "no failure but an expiry logs in again";
}

// An empty answer and a dropped connection look the same to the reader: no text, hence "Invalid
// JSON". Status "ERROR" in capitals brings a box, while "error" in small letters is passed on
// silently. HTTP 502, 503 and 504 outweigh the body, so even a body saying "ok" becomes a
// connection error, whereas a 500 with a readable body counts as the service's own answer.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatcherFailureTest,
    ::testing::Values(
        FailureCase{"Empty", sim::FaultKind::EmptyAnswer, "", "error", kUnreadable,
                    kUnreadable + QStringLiteral("Invalid JSON"), 0, false},
        FailureCase{"Dropped", sim::FaultKind::DropConnection, "", "error", kUnreadable,
                    kUnreadable + QStringLiteral("Invalid JSON"), 0, false},
        FailureCase{
            "CutOffAnswer", sim::FaultKind::CutOffAnswer, "", "error", kUnreadable, {}, 0, false},
        FailureCase{"CutOffTransfer",
                    sim::FaultKind::CutOffTransfer,
                    "",
                    "error",
                    kUnreadable,
                    {},
                    0,
                    false},
        FailureCase{
            "Garbage", sim::FaultKind::GarbageAnswer, "", "error", kUnreadable, {}, 0, false},
        FailureCase{"Array", sim::FaultKind::ArrayAnswer, "", "error", kNoConnection,
                    kNoConnection + QStringLiteral("Code:13\r\nMessage:Typen unverträglich"), 0,
                    false},
        FailureCase{
            "NullStatus", sim::FaultKind::CustomBody, R"({"status":null})", "error", kNoConnection,
            kNoConnection + QStringLiteral("Code:94\r\nMessage:Unzulässige Verwendung von Null"), 0,
            false},
        FailureCase{"ServiceERROR", sim::FaultKind::StatusError, "Karte gesperrt", "ERROR",
                    QStringLiteral("Karte gesperrt"), QStringLiteral("Karte gesperrt"), 1, true},
        FailureCase{"ServiceLowerError", sim::FaultKind::CustomBody,
                    R"({"status":"error","message":"nein"})", "error", QStringLiteral("nein"),
                    QStringLiteral("nein"), 0, true},
        // A gateway answered in place of the service, whatever its body says; an error status
        // of the service itself is its answer.
        FailureCase{"Gateway502", sim::FaultKind::CustomBody,
                    R"({"status":"ERROR","message":"Bad Gateway"})", "error", kNoConnection,
                    kNoConnection + gatewayMessage(502), 0, false, 502},
        FailureCase{"Gateway503SaysOk", sim::FaultKind::CustomBody,
                    R"({"status":"ok","message":"","data":{}})", "error", kNoConnection,
                    kNoConnection + gatewayMessage(503), 0, false, 503},
        FailureCase{"Gateway504", sim::FaultKind::CustomBody,
                    R"({"status":"error","message":"Gateway Timeout"})", "error", kNoConnection,
                    kNoConnection + gatewayMessage(504), 0, false, 504},
        FailureCase{"Service500", sim::FaultKind::CustomBody,
                    R"({"status":"ERROR","message":"Interner Fehler"})", "ERROR",
                    QStringLiteral("Interner Fehler"), QStringLiteral("Interner Fehler"), 1, true,
                    500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, AnUnreadableAnswerIsLoggedAsAnErrorLine) {
    openSession();
    injectFault("cards/" + kFixedActive, sim::FaultKind::EmptyAnswer);
    api.cardInfo(q(kFixedActive));
    const QStringList entries = m_profile.logEntries();
    // Guards the mid() below, which starts two entries before the end.
    ASSERT_GE(entries.size(), 2);
    // The response marker is written even though nothing came back, and the reader's error takes
    // the place of the JSON.
    EXPECT_EQ(entries.mid(entries.size() - 2),
              (QStringList{QStringLiteral("===== Response ====="),
                           QStringLiteral("ERROR: Invalid JSON")}));
}

TEST_F(ApiTest, AnErrorLineQuotingATokenIsMasked) {
    openSession();
    // The reader stops at "tru", which is not the word true, and its error quotes the rest of the
    // answer, token included. Counted from one, the t is the 11th character, which is the position
    // the log line must name.
    const char* body = R"({"status":tru,"data":{"token":"f00dcafe0123456789abcdef"}})";
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = body;
    injectFault("cards/" + kFixedActive, fault);
    api.cardInfo(q(kFixedActive));
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Invalid Boolean at position 11 : ")));
    // The member name stays readable and just its value is masked, so the log still shows what the
    // answer looked like.
    EXPECT_TRUE(log.contains(QStringLiteral("\"token\":\"*****\"")));
    EXPECT_FALSE(log.contains(QStringLiteral("f00dcafe0123456789abcdef")));
}

// ---- a service or proxy that quotes the request ----

// An operation whose request the service refuses, quoting the form it got (percent-encoded, and
// decoded): the secrets the request carried reach neither the answer, nor a box, nor the log.
struct EchoCase {
    const char* name;
    // The method and resource name the request that gets echoed, which need not be the operation
    // called: the login case calls cardInfo and echoes the login made on the way.
    std::string method;
    std::string resource;  // the echoed request
    // Takes the client as an argument, because the fixture that owns it is created after the table
    // of cases.
    std::function<void(VoucherService&)> run;
    const char* stays;  // what of the echo is no secret and stays readable
};

void PrintTo(const EchoCase& c, std::ostream* out) {
    *out << c.name;
}

class EchoedSecretsTest : public ApiTest, public ::testing::WithParamInterface<EchoCase> {
protected:
    // The credentials as the request carried them and as they read decoded.
    static QStringList sentSecrets(const sim::JournalEntry& request) {
        QStringList secrets;
        for (const char* name : {"api_key", "device", "user", "company_pin", "token"}) {
            for (const sim::JournalParam& param : request.params) {
                if (param.name == name) {
                    // Both forms are collected because the echo quotes the request both ways. A
                    // mask that knew just the decoded form would let the percent-encoded one
                    // through.
                    secrets << QString::fromStdString(param.value)
                            << QString::fromStdString(param.rawValue);
                }
            }
        }
        // A value without special characters is the same in both forms. The values must not be
        // empty, since an empty text is contained in every string and the check would then fail
        // for no reason.
        secrets.removeDuplicates();
        return secrets;
    }
};

TEST_P(EchoedSecretsTest, NoSecretOfTheRequestIsShownOrWritten) {
    const EchoCase& c = GetParam();
    sim::Fault echo;
    echo.kind = sim::FaultKind::EchoRequest;
    // The method is given so that another request to the same resource does not take the fault.
    injectFault(c.resource, echo, c.method);

    c.run(api);

    const auto echoed = requests(c.method, c.resource);
    // Without a recorded request there would be no secrets to look for, and the loops at the end
    // would pass without checking anything.
    ASSERT_FALSE(echoed.empty());
    const QStringList secrets = sentSecrets(echoed.front());  // the one the fault answered
    ASSERT_FALSE(secrets.isEmpty()) << "the request carried secrets";
    // Collects the places where a secret could surface: the last answer, the boxes and the whole
    // log.
    QStringList shown{text(api.lastAnswer(), "message")};
    for (const auto& box : prompt.boxes) {
        shown << box.text;
    }
    shown << m_profile.logText();
    // The refusal, in the answer or (for a login on the way) in the dispatcher's box.
    const QStringList refusals = shown.filter(QStringLiteral("Anfrage abgelehnt: "));
    ASSERT_FALSE(refusals.isEmpty());
    // The filter matches the text anywhere, but the first hit must begin with it. Answer and boxes
    // come before the log in the list, and the log begins with something else, so a refusal found
    // in the log alone fails here.
    EXPECT_TRUE(refusals.front().startsWith(QStringLiteral("Anfrage abgelehnt: ")))
        << refusals.front().toStdString();
    EXPECT_TRUE(refusals.front().contains(q(c.stays))) << refusals.front().toStdString();
    // Shows that masking took place, so the test cannot pass merely because the echo held no
    // credentials.
    EXPECT_TRUE(refusals.front().contains(service::kCredentialMask));
    for (const QString& text : shown) {
        for (const QString& secret : secrets) {
            EXPECT_FALSE(text.contains(secret))
                << secret.toStdString() << " in: " << text.toStdString();
        }
    }
}

// The login case has no session open, so cardInfo logs in first and the fault answers that login.
// In the sale, "amount=10" matches the end of varioamount=10, the name under which an activation
// sends its amount.
INSTANTIATE_TEST_SUITE_P(
    Requests, EchoedSecretsTest,
    ::testing::Values(
        EchoCase{"Login", "POST", "sessions",
                 [](VoucherService& api) { api.cardInfo(q(kFixedActive)); }, "version="},
        EchoCase{"DeviceCheck", "GET", "devices/me", [](VoucherService& api) { api.deviceCheck(); },
                 "Anfrage abgelehnt: device=*****"},
        EchoCase{"Register", "POST", "devices/register",
                 [](VoucherService& api) {
                     api.registerDevice(q(sim::DemoData::deviceCode),
                                        q(sim::DemoData::portalPassword));
                 },
                 "device_pin=*****&company_pin=*****"},
        EchoCase{"Sale", "POST", "cards/" + kFixedInactive + "/activate",
                 [](VoucherService& api) {
                     api.activateCard(q(kFixedInactive), kEmployee, 10, service::BookAs::Reserved);
                 },
                 "amount=10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, NoServiceOrNoSystemGivesAnUnreadableAnswerAndNoBox) {
    m_profile.settings().write(Key::system, QStringLiteral("13"));
    // This system code selects no address. The client still returns a complete answer, the same as
    // for an empty reply, and the journal stays empty.
    EXPECT_EQ(api.baseUrl(), QString());
    ServiceAnswer answer = api.cardInfo(q(kFixedActive));
    EXPECT_EQ(text(answer, "message"), kUnreadable + QStringLiteral("Invalid JSON"));
    EXPECT_EQ(simulator().journalSize(), 0u);

    m_profile.settings().write(Key::system, QStringLiteral("11"));
    // Now an address is selected again but nothing listens on it. The automatic login fails first,
    // which is why no token may be left at the end.
    simulator().stop();
    answer = api.cardInfo(q(kFixedActive));
    EXPECT_EQ(text(answer, "status"), QStringLiteral("error"));
    EXPECT_EQ(text(answer, "message"), kUnreadable + QStringLiteral("Invalid JSON"));
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_TRUE(api.sessionToken().isEmpty());
}

// The dispatcher reads the settings and the installation config once per request, never
// less: a change on disk counts from the next request on.
TEST_F(ApiTest, EachRequestSeesTheSettingsAndConfigOfItsMoment) {
    openSession();
    // The login in openSession has already written to the log, so the file must go before its
    // absence can prove anything.
    QFile::remove(m_profile.logFile());
    m_profile.settings().write(Key::log, QStringLiteral("0"));
    EXPECT_EQ(text(api.cardInfo(q(kFixedActive)), "status"), QStringLiteral("ok"));
    EXPECT_FALSE(QFile::exists(m_profile.logFile()));

    m_profile.settings().write(Key::log, QStringLiteral("1"));
    EXPECT_EQ(text(api.cardInfo(q(kFixedActive)), "status"), QStringLiteral("ok"));
    // A GET leaves four entries: the request marker, the request line, the response marker and the
    // JSON. Four in total means that the request made with the log off added nothing later.
    EXPECT_EQ(m_profile.logEntries().size(), 4) << m_profile.logText().toStdString();

    // Points the configuration at an address where no service is expected to answer. The session
    // stays open, so the failure is that of the card request itself.
    m_profile.configure(QStringLiteral("http://127.0.0.1:1/api/"), caFile(), demoApiKey());
    EXPECT_EQ(text(api.cardInfo(q(kFixedActive)), "message"),
              kUnreadable + QStringLiteral("Invalid JSON"));
    m_profile.configure(baseUrl(), caFile(), demoApiKey());
    EXPECT_EQ(text(api.cardInfo(q(kFixedActive)), "status"), QStringLiteral("ok"));
    // Four card requests were made, but the one sent to the other address did not reach the
    // simulator.
    EXPECT_EQ(simulator().journalSize(), 3u);
}

class HttpsApiTest : public ApiTest {
protected:
    // Swaps the simulator's options for the HTTPS ones; the rest of ApiTest is used unchanged.
    sim::Options simulatorOptions() const override { return testsupport::httpsOptions(); }
};

TEST_F(HttpsApiTest, TheConfiguredCaFileIsReadAgainWhenItChanges) {
    const auto cardStatus = [this] { return text(api.cardInfo(q(kFixedActive)), "status"); };
    // The test overwrites this file, so it works on a copy in the profile's own directory and
    // leaves the fixture's CA file intact.
    const QString copy = m_profile.root() + QStringLiteral("/ca.pem");
    ASSERT_TRUE(QFile::copy(caFile(), copy));
    m_profile.configure(baseUrl(), copy, demoApiKey());
    EXPECT_EQ(cardStatus(), QStringLiteral("ok"));

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no certificate\n");
    // Closing flushes the new content to disk before the next request reads the file.
    file.close();
    // The path in the configuration is unchanged and just the content differs, so a client that
    // kept the certificate from the earlier request would still succeed here.
    EXPECT_EQ(cardStatus(), QStringLiteral("error"));

    // An empty path makes the client fall back on the system's CAs.
    m_profile.configure(baseUrl(), QString(), demoApiKey());
    EXPECT_EQ(cardStatus(), QStringLiteral("error")) << "the system's CAs do not know the test CA";

    m_profile.configure(baseUrl(), caFile(), demoApiKey());
    // The client recovers without being rebuilt, which shows that a failed TLS setup is not
    // carried over to later requests.
    EXPECT_EQ(cardStatus(), QStringLiteral("ok"));
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST_F(HttpsApiTest, TransportOptionsServeARequestOutsideTheDispatcher) {
    openSession();
    // Builds the address by hand, so the token has to be encoded here; inside the dispatcher that
    // is done by the client.
    const QString url =
        api.baseUrl() + QStringLiteral("sessions?token=") + Http::urlEncode(api.sessionToken());
    EXPECT_TRUE(Http::httpGetRequest(url).isEmpty()) << "the test CA is not a system CA";
    // The same address works once the client's transport options, which carry the configured CA,
    // are passed along.
    const QString answer = Http::httpGetRequest(url, api.transportOptions());
    EXPECT_TRUE(answer.contains(QStringLiteral("\"status\":\"ok\""))) << answer.toStdString();
}

// ---- device and session operations ----

TEST_F(ApiTest, RegisterClosesTheSessionSelectsTheSystemAndSendsPinAndPassword) {
    openSession();
    // Noted before the call, because registering clears the token and the DELETE is checked
    // against it below.
    const QString session = api.sessionToken();

    // The code is split after two characters: "12" selects the system and "ABCD" goes out as the
    // device PIN.
    EXPECT_FALSE(api.registerDevice(QStringLiteral("12ABCD"), QStringLiteral("x")));

    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"DELETE sessions", "POST devices/register"}));
    // The old session is closed at the service, with its own token, before the new registration is
    // sent.
    EXPECT_EQ(*journal().front().param("token"), s(session));
    const auto enrol = last();
    EXPECT_EQ(enrol.body, "device_pin=ABCD&company_pin=x");
    EXPECT_TRUE(api.sessionToken().isEmpty());
    // Refused: no system selected any more, the stored device token stays.
    EXPECT_EQ(m_profile.settings().read(Key::system), QString());
    EXPECT_EQ(m_profile.settings().read(Key::token), demoDeviceToken());
    // The service refuses with status "ERROR": its message in the dispatcher's box.
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text,
              QStringLiteral("Die Gerätekennung oder das Portal-Kennwort ist nicht korrekt."));
}

TEST_F(ApiTest, RegisterWithAOneCharacterCodeSendsAnEmptyPin) {
    EXPECT_FALSE(api.registerDevice(QStringLiteral("1"), QStringLiteral("pw")));
    // System "1" selects no endpoint, so the request line in the log shows what was built.
    EXPECT_EQ(journal().size(), 0u);
    // One log entry holds the resource and then one parameter per line. It is written although
    // nothing is sent, and the password is masked while the empty PIN shows as empty.
    EXPECT_TRUE(m_profile.logEntries().contains(
        QStringLiteral("devices/register\ndevice_pin=\ncompany_pin=*****")));
}

TEST_F(ApiTest, RegisterTheDemoLetterStoresTheIssuedToken) {
    // Removes the enrolled token, so the one found afterwards can only come from this
    // registration.
    m_profile.settings().remove(Key::token);
    ASSERT_TRUE(api.registerDevice(q(sim::DemoData::deviceCode), q(sim::DemoData::portalPassword)));

    std::string issued;
    for (const auto& device : simulator().devices()) {
        if (device.deviceCode == sim::DemoData::deviceCode) {
            issued = device.token;
        }
    }
    // Stops here if the simulator issued nothing; otherwise an empty stored token would match an
    // empty issued one.
    ASSERT_FALSE(issued.empty());
    EXPECT_EQ(m_profile.settings().read(Key::token), q(issued));
    EXPECT_EQ(m_profile.settings().read(Key::system), QStringLiteral("11"));
    using MachineSettings::Scope;
    // Reads the machine-wide scope directly. The default "-" tells a missing value apart from one
    // stored as empty.
    const auto machine = [this](const QString& name) {
        return MachineSettings::readValue(m_profile.locations(), Scope::LocalMachine,
                                          settings::kMachineSection, name, QStringLiteral("-"));
    };
    EXPECT_EQ(machine(Key::system), QStringLiteral("11"));
    EXPECT_EQ(machine(Key::token), q(issued));
    // The stored token must also work, not just be equal: the service accepts it in a real check.
    EXPECT_TRUE(api.deviceCheck());
}

TEST_F(ApiTest, DeviceCheckWithoutTokenSendsNothing) {
    // Blanks count as no token.
    m_profile.settings().write(Key::token, QStringLiteral("   "));
    EXPECT_FALSE(api.deviceCheck());
    EXPECT_EQ(journal().size(), 0u);
    // The missing token is noticed before the hash tool is started, not after.
    EXPECT_EQ(m_runner.runs, 0);
}

struct CheckCase {
    const char* code;
    bool blocked;
    bool result;
    const char* boxTitle;  // empty: no box
};

class DeviceCheckTest : public ApiTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DeviceCheckTest, ShowsTheNoticeUnlessTheCodeIsOk) {
    const CheckCase& c = GetParam();
    // Sets what the simulator will say about this device: the code the client judges, and the text
    // shown to the user if it is not "ok".
    simulator().setDeviceCheck(s(demoDeviceToken()), c.code, "Bitte Update installieren");
    simulator().setDeviceBlocked(s(demoDeviceToken()), c.blocked);

    EXPECT_EQ(api.deviceCheck(), c.result);
    const QString title = QString::fromUtf8(c.boxTitle);
    // Has to be an ASSERT, since the branches below read the first box.
    ASSERT_EQ(prompt.boxes.size(), title.isEmpty() ? 0 : 1);
    // A notice shows the service's own text with an information icon; a refusal is recognised by
    // the dispatcher's error title.
    if (title == QStringLiteral("Hinweis")) {
        EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Bitte Update installieren"));
        EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Information);
    } else if (!title.isEmpty()) {
        EXPECT_EQ(prompt.boxes[0].title, title);  // the service refused with "ERROR"
    }
    // The check sends the device parameter alone, with no session token and no API key.
    EXPECT_EQ(journal().front().paramNames(), std::vector<std::string>{"device"});
}

// A code other than "ok", an empty one included, shows a notice but still lets the terminal go on,
// so the result is true. A blocked device is refused by the service, which gives false and the
// error box.
INSTANTIATE_TEST_SUITE_P(Codes, DeviceCheckTest,
                         ::testing::Values(CheckCase{"ok", false, true, ""},
                                           CheckCase{"update", false, true, "Hinweis"},
                                           CheckCase{"", false, true, "Hinweis"},
                                           CheckCase{"ok", true, false,
                                                     "Es ist ein Fehler beim Vendaria Dienst "
                                                     "aufgetreten"}));

// With no token there is nothing to close or ping. Ping tells the caller so by an empty optional,
// not by an error answer.
TEST_F(ApiTest, CloseAndPingWithoutSessionSendNothing) {
    api.closeSession();
    EXPECT_FALSE(api.pingSession().has_value());
    EXPECT_EQ(journal().size(), 0u);
}

TEST_F(ApiTest, CloseSessionEndsItAtTheService) {
    openSession();
    // Taken before the close, which clears the client's copy; the request is compared with it
    // afterwards.
    const QString token = api.sessionToken();
    api.closeSession();
    EXPECT_TRUE(api.sessionToken().isEmpty());
    EXPECT_EQ(methodsAndResources(), std::vector<std::string>{"DELETE sessions"});
    EXPECT_EQ(*last().param("token"), s(token));
    // The session is gone at the service as well, not just forgotten by the client.
    EXPECT_TRUE(simulator().openSessions().empty());
}

TEST_F(ApiTest, BaseUrlFollowsTheTrimmedSystemCode) {
    // The blanks in " 12 " are trimmed before the lookup. "13" selects nothing although "12" and
    // "14" do, so the codes are single values and not a range.
    const struct {
        const char* system;
        bool selected;
    } cases[] = {{" 12 ", true}, {"11", true}, {"14", true},
                 {"13", false},  {"", false},  {"1", false}};
    for (const auto& c : cases) {
        m_profile.settings().write(Key::system, QString::fromLatin1(c.system));
        EXPECT_EQ(api.baseUrl(), c.selected ? baseUrl() : QString()) << c.system;
    }
}

// ---- card and transaction operations ----

struct BookingCase {
    const char* name;
    // Chooses between redeemCard and activateCard, and with it the path and the name of the amount
    // parameter.
    bool redeem;
    std::string card;
    double amount;
    service::BookAs bookAs;
    const char* state;                // value of the state parameter
    // The whole list is compared, so a parameter left out for a zero amount shows here.
    std::vector<std::string> params;  // names in order
    const char* amountRaw;            // raw value of the amount parameter, when sent
};

class BookingParamsTest : public ApiTest, public ::testing::WithParamInterface<BookingCase> {};

TEST_P(BookingParamsTest, SendsParametersInOrderWithTheAmountsShortestText) {
    const BookingCase& c = GetParam();
    openSession();
    // Both branches return the same type, so the conditional can stand as a statement; the answer
    // is dropped, because the test looks at what was sent.
    c.redeem ? api.redeemCard(q(c.card), kEmployee, c.amount, c.bookAs)
             : api.activateCard(q(c.card), kEmployee, c.amount, c.bookAs);

    const auto entry = last();
    EXPECT_EQ(entry.method, "POST");
    EXPECT_EQ(entry.resource, "cards/" + c.card + (c.redeem ? "/redeem" : "/activate"));
    EXPECT_EQ(entry.paramNames(), c.params);
    EXPECT_EQ(*entry.param("state"), c.state);
    // The employee code goes out as a salted hash as well, so it is verified and not compared.
    EXPECT_TRUE(sim::bcryptVerify(s(kEmployee), *entry.param("user")));
    // A redemption sends its amount as "amount", a sale as "varioamount".
    const char* amountName = c.redeem ? "amount" : "varioamount";
    // The body runs only if the parameter was sent. For a zero amount there is none, and the list
    // of names above has already proved that.
    for (const auto& p : entry.params) {
        if (p.name == amountName) {
            EXPECT_EQ(p.rawValue, c.amountRaw);
        }
    }
}

constexpr auto kReserved = service::BookAs::Reserved;
constexpr auto kStored = service::BookAs::Stored;

// A zero amount is left out altogether. Others are written in their shortest form and then
// percent-encoded, point and minus sign included: 7.5 becomes 7%2E5 and -2.5 becomes %2D2%2E5.
// Booking as Stored changes the state parameter from "reserve" to "store" and nothing else.
INSTANTIATE_TEST_SUITE_P(Table, BookingParamsTest,
                         ::testing::Values(BookingCase{"FixedSale",
                                                       false,
                                                       kFixedInactive,
                                                       0,
                                                       kReserved,
                                                       "reserve",
                                                       {"state", "user", "token"},
                                                       ""},
                                           BookingCase{"VariableSale",
                                                       false,
                                                       kVariableInactive,
                                                       7.5,
                                                       kReserved,
                                                       "reserve",
                                                       {"state", "user", "varioamount", "token"},
                                                       "7%2E5"},
                                           BookingCase{"Redeem",
                                                       true,
                                                       kFixedActive,
                                                       12.3,
                                                       kReserved,
                                                       "reserve",
                                                       {"state", "user", "amount", "token"},
                                                       "12%2E3"},
                                           BookingCase{"RedeemZero",
                                                       true,
                                                       kFixedActive,
                                                       0,
                                                       kReserved,
                                                       "reserve",
                                                       {"state", "user", "token"},
                                                       ""},
                                           BookingCase{"Negative",
                                                       true,
                                                       kFixedActive,
                                                       -2.5,
                                                       kReserved,
                                                       "reserve",
                                                       {"state", "user", "amount", "token"},
                                                       "%2D2%2E5"},
                                           BookingCase{"SaleStoredAtOnce",
                                                       false,
                                                       kFixedInactive,
                                                       0,
                                                       kStored,
                                                       "store",
                                                       {"state", "user", "token"},
                                                       ""},
                                           BookingCase{"RedeemStoredAtOnce",
                                                       true,
                                                       kFixedActive,
                                                       1,
                                                       kStored,
                                                       "store",
                                                       {"state", "user", "amount", "token"},
                                                       "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiTest, CommitWithoutEmployeeCodeSendsStateAndTokenByPutAndRunsNoHashTool) {
    openSession();
    const ServiceAnswer sale = api.activateCard(q(kFixedInactive), kEmployee, 0, kReserved);
    ASSERT_EQ(text(sale, "status"), QStringLiteral("ok"));
    const QString id = dataText(sale, "id");
    // Taken after the sale, which hashed the employee code and may have run programs for it; just
    // the commit is to be measured.
    const int runsBefore = m_runner.runs;

    const ServiceAnswer commit = api.commitTransaction(id, QString());

    EXPECT_EQ(m_runner.runs, runsBefore);
    EXPECT_EQ(last().method, "PUT");
    EXPECT_EQ(last().resource, "transactions/" + s(id));
    // Without an employee code the user parameter is missing altogether; it is not sent empty.
    EXPECT_EQ(last().paramNames(), (std::vector<std::string>{"state", "token"}));
    EXPECT_EQ(*last().param("state"), "store");
    EXPECT_EQ(text(commit, "status"), QStringLiteral("ok"));
    // The commit's data carries a code, which the test expects to be filled.
    EXPECT_FALSE(dataText(commit, "code").isEmpty());
}

TEST_F(ApiTest, CommitWithEmployeeCodeSendsItHashed) {
    openSession();
    const ServiceAnswer sale = api.redeemCard(q(kFixedActive), kEmployee, 2.5, kReserved);
    const QString id = dataText(sale, "id");
    api.commitTransaction(id, kEmployee);
    // With a code given, user stands between state and token, the same order as in a booking.
    EXPECT_EQ(last().paramNames(), (std::vector<std::string>{"state", "user", "token"}));
    EXPECT_TRUE(sim::bcryptVerify(s(kEmployee), *last().param("user")));
}

// ---- the receipt as the sign of a stored booking ----

class ReceiptDocumentTest : public ApiTest {
protected:
    // A sale of the fixed voucher reserved, committed when asked; the session closed after.
    QString reserved(bool committed) {
        const ServiceAnswer sale =
            api.activateCard(q(kFixedInactive), kEmployee, 0, service::BookAs::Reserved);
        const QString id = dataText(sale, "id");
        if (committed) {
            // EXPECT and not ASSERT, because this helper returns a value and ASSERT works in void
            // functions only.
            EXPECT_EQ(text(api.commitTransaction(id, QString()), "status"), QStringLiteral("ok"));
        }
        // Closing the session makes the receipt download log in by itself, which the tests then
        // find in the journal.
        api.closeSession();
        // Drops the booking, the commit and the close, so the journal starts with the download.
        simulator().clearJournal();
        return id;
    }
    std::string printPath(const QString& id) const { return "transactions/" + s(id) + "/print"; }
};

TEST_F(ReceiptDocumentTest, OfAStoredBookingIsItsPdfAfterTheLoginItNeeds) {
    const QString id = reserved(true);

    const Http::Document receipt = api.receiptDocument(id, 10s);

    // The HTTP status and the leading bytes are checked together: "%PDF-" opens a PDF file, so an
    // error text sent with status 200 would not pass for a receipt.
    EXPECT_EQ(receipt.httpStatus, 200);
    EXPECT_TRUE(receipt.bytes.startsWith("%PDF-"));
    EXPECT_EQ(methodsAndResources(),
              (std::vector<std::string>{"POST sessions", "GET " + printPath(id)}));
    EXPECT_EQ(last().paramNames(), std::vector<std::string>{"token"});
    EXPECT_EQ(*last().param("token"), s(api.sessionToken()));
}

TEST_F(ReceiptDocumentTest, LogsInOnceMoreWhenTheSessionRanOut) {
    const QString id = reserved(true);
    // One expired answer is injected, so the second download goes through.
    injectFault(printPath(id), sim::FaultKind::StatusSessionExpired);

    const Http::Document receipt = api.receiptDocument(id, 10s);

    EXPECT_TRUE(receipt.bytes.startsWith("%PDF-"));
    // The first login is the automatic one for the closed session, the second renews it after the
    // expired answer.
    EXPECT_EQ(logins(), 2u);
    EXPECT_EQ(requests("GET", printPath(id)).size(), 2u);
}

TEST_F(ReceiptDocumentTest, OfAnUnstoredBookingIsTheRefusalAndShowsNoBox) {
    const QString id = reserved(false);

    const Http::Document receipt = api.receiptDocument(id, 10s);

    // A booking that is merely reserved has no receipt. The service's refusal comes back as it is,
    // body included, so the caller can tell "not stored" from "no answer".
    EXPECT_NE(receipt.httpStatus, 200);
    EXPECT_FALSE(receipt.bytes.startsWith("%PDF-"));
    EXPECT_TRUE(receipt.bytes.contains("\"ERROR\"")) << receipt.bytes.toStdString();
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST_F(ReceiptDocumentTest, ALoginRefusedWithErrorShowsNoBoxAndAsksNothing) {
    const QString id = reserved(true);
    // The fault hits the single login that the download makes on its way.
    injectFault("sessions", sim::FaultKind::StatusError, 1, "POST");

    const Http::Document receipt = api.receiptDocument(id, 10s);

    // Status 0 with no bytes means that no answer was had, as opposed to a refusal, which has a
    // status and a body.
    EXPECT_EQ(receipt.httpStatus, 0);
    EXPECT_TRUE(receipt.bytes.isEmpty());
    EXPECT_TRUE(prompt.boxes.isEmpty());
    // Without a session the receipt is not requested at all.
    EXPECT_TRUE(requests("GET", printPath(id)).empty());
}

// An answer held back past the bound is no answer: the download ends at the bound.
TEST_F(ReceiptDocumentTest, EndsAtItsBound) {
    const QString id = reserved(true);
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    // Far longer than the 2 seconds allowed below, so the bound ends the wait and not the answer.
    slow.delay = 30s;
    injectFault(printPath(id), slow);

    const Http::Document receipt = api.receiptDocument(id, 2s);

    EXPECT_EQ(receipt.httpStatus, 0);
    EXPECT_TRUE(receipt.bytes.isEmpty());
}

TEST_F(ApiTest, ARefusalWithItsBoxSuppressedShowsNoneAndIsReturned) {
    openSession();
    const ServiceAnswer sale =
        api.activateCard(q(kFixedInactive), kEmployee, 0, service::BookAs::Reserved);
    const QString id = dataText(sale, "id");
    // The booking is stored now, which makes the second commit below one that the service refuses.
    ASSERT_EQ(text(api.commitTransaction(id, QString()), "status"), QStringLiteral("ok"));

    // Suppressing the box changes what the user sees, not what the caller gets: the refusal still
    // comes back with its status.
    const ServiceAnswer again = api.commitTransaction(id, QString(), service::ErrorBox::Suppressed);
    EXPECT_EQ(text(again, "status"), QStringLiteral("ERROR"));
    EXPECT_TRUE(prompt.boxes.isEmpty());

    // The same refusal without the extra argument brings the box, so showing it is the default.
    api.commitTransaction(id, QString());
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes.at(0).title,
              QStringLiteral("Es ist ein Fehler beim Vendaria Dienst aufgetreten"));
}

TEST_F(ApiTest, CardNumbersThatWouldLeaveTheirPathSegmentStayInIt) {
    openSession();
    for (const char16_t* number :
         {u"../sessions", u"..", u"1?token=x", u"12#3", u"a b", u"x%2Fy", u"7\u4e2d?x"}) {
        // Clears the journal for each number, so the size check below proves that exactly one
        // request was sent for it.
        simulator().clearJournal();
        api.cardInfo(QString::fromUtf16(number));
        const std::string shown = QString::fromUtf16(number).toStdString();
        ASSERT_EQ(journal().size(), 1u) << shown;
        EXPECT_EQ(last().method, "GET");
        // rfind with start position 0 can match at the beginning only, so this is a "starts with"
        // test. The slash in "../sessions" goes out encoded; otherwise the path would climb out of
        // cards.
        EXPECT_EQ(last().path.rfind("/api/cards/", 0), 0u) << shown << " -> " << last().path;
        // A "?" in the number must not begin a query: "1?token=x" would otherwise bring in a
        // second token parameter.
        EXPECT_EQ(last().paramNames(), std::vector<std::string>{"token"}) << shown;
    }
}

// A card number or transaction id that spells the placeholder stays itself: the session
// token never goes out in its place, nor reaches the log or the service's message.
TEST_F(ApiTest, APlaceholderInACardNumberOrTransactionIdStaysText) {
    openSession();
    const QString token = api.sessionToken();
    const ServiceAnswer card = api.cardInfo(QStringLiteral("{token}"));
    // The braces are encoded, so the number no longer spells the placeholder when the path is
    // built.
    EXPECT_EQ(last().path, "/api/cards/%7Btoken%7D");
    EXPECT_FALSE(text(card, "message").contains(token)) << s(text(card, "message"));
    api.commitTransaction(QStringLiteral("x{token}"), QString());
    EXPECT_EQ(last().path, "/api/transactions/x%7Btoken%7D");
    // The token still goes out where it belongs, as the last parameter.
    EXPECT_EQ(*last().param("token"), s(token));
    EXPECT_FALSE(m_profile.logText().contains(token));
}

// ---- secrets in answers and request lines ----

sim::Fault customBody(const std::string& body) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = body;
    return fault;
}

// Whether any stretch of `length` characters of the secret shows in the text.
bool showsPartOf(const QString& text, const QString& secret, int length = 6) {
    // Slides a window over the secret one character at a time. A secret of 27 characters with a
    // length of 6 gives the starts 0 to 21, so 22 pieces are looked for. A secret shorter than the
    // length gives false without a search, so the secrets tested must be longer.
    for (qsizetype i = 0; i + length <= secret.size(); ++i) {
        if (text.contains(secret.mid(i, length))) {
            return true;
        }
    }
    return false;
}

// However the login answer spells the member, the token it gives becomes the session and
// never shows in the log.
class TokenSpellingTest : public ApiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TokenSpellingTest, TheSessionTokenIsUsedAndMasked) {
    const QString secret = QStringLiteral("SeSsIoN5ecret42");
    injectFault("sessions", customBody(GetParam()), "POST");
    api.openSession();
    // An ASSERT, because the log check means nothing if the client did not read this token from
    // the answer.
    ASSERT_EQ(api.sessionToken(), secret);
    // A further request sends the token, so the log now covers its use as well as its arrival.
    api.cardInfo(q(kFixedActive));
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("===== Response =====")));
    EXPECT_FALSE(log.contains(secret)) << s(log);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, TokenSpellingTest,
    ::testing::Values(R"({"status":"ok","data":{"token":/* */"SeSsIoN5ecret42"}})",
                      "{\"status\":\"ok\",\"data\":{\"token\"//x\n:\"SeSsIoN5ecret42\"}}",
                      "{'status':'ok',data:{ token : /* a */\r\n'SeSsIoN5ecret42'}}",
                      R"({"status":"ok","data":{"token":"SeSs\u0049oN5ecret42"}})"));

TEST_F(ApiTest, ACutOffAnswerShowsNoPartOfItsTokenInTheLogOrTheMessage) {
    openSession();
    const QString secret = QStringLiteral("f00dcafe0123456789abcdefXYZ");
    const std::string path = "cards/" + kFixedActive + "/activate";
    // The body ends inside the token: no closing quote and no closing braces.
    injectFault(path, customBody(R"({"status":"ok","data":{"token":")" + s(secret)));
    // A POST is used because its raw answer is logged as well, before the response marker, so the
    // broken text has to be masked there too.
    const ServiceAnswer answer = api.request(QStringLiteral("POST"), q(path), JsonObject());
    // Two objects are still open, the outer one and "data", so the reader complains twice, and
    // each complaint has its quoted text masked.
    EXPECT_EQ(text(answer, "message"), VoucherService::unreadableAnswerMessage(QStringLiteral(
                                           "Missing '}': *****\r\nMissing '}': *****\r\n")));
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Missing '}': *****")));
    // Looks for pieces of six characters, since a cut-off or partly masked value would slip past a
    // search for the whole secret.
    EXPECT_FALSE(showsPartOf(log, secret)) << s(log);
}

// A token value that the reader rejects where it expected true, false or null: the error line
// quotes the rest of the answer, and neither it nor the raw answer shows the value.
class RejectedTokenTest : public ApiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RejectedTokenTest, ShowsNoPartOfItInTheLogOrTheMessage) {
    openSession();
    const QString secret = QStringLiteral("S20SECRET0123456789");
    const std::string path = "cards/" + kFixedActive + "/activate";
    injectFault(path, customBody(GetParam()));
    const ServiceAnswer answer = api.request(QStringLiteral("POST"), q(path), JsonObject());
    const QString message = text(answer, "message");
    // Makes sure that the reader did reject the value; if it were accepted, there would be no
    // error text to check.
    EXPECT_TRUE(message.contains(QStringLiteral("Invalid"))) << s(message);
    EXPECT_FALSE(showsPartOf(message, secret)) << s(message);
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Invalid"))) << s(log);
    EXPECT_FALSE(showsPartOf(log, secret)) << s(log);
}

// The first letters t, f and n lead the reader to expect true, false and null in turn. The last
// two cases put the value in an array and in an object under another name, where the mask still
// has to cover it.
INSTANTIATE_TEST_SUITE_P(
    Literals, RejectedTokenTest,
    ::testing::Values(R"({"status":"ok","data":{"token":tS20SECRET0123456789}})",
                      R"({"status":"ok","data":{"token":fS20SECRET0123456789,"a":1}})",
                      R"({"status":"ok","data":{"token": nS20SECRET0123456789 }})",
                      R"({"status":"ok","data":{"token":[tS20SECRET0123456789]}})",
                      R"({"status":"ok","data":{"token":{"x":nS20SECRET0123456789}}})"));

TEST_F(ApiTest, ATokenParameterIsMaskedInTheRequestLine) {
    openSession();
    injectFault("cards/*", customBody(R"({"status":"ok"})"));
    JsonObject own;
    own.add(QStringLiteral("token"), QStringLiteral("mineS3cret"));
    api.request(QStringLiteral("GET"), QStringLiteral("cards/1"), own);
    // Masking concerns the log alone; the service receives the caller's token as given.
    EXPECT_EQ(last().rawQuery, "token=mineS3cret");
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("token=*****"))) << s(log);
    EXPECT_FALSE(log.contains(QStringLiteral("mineS3cret")));
}

TEST_F(ApiTest, TheSessionTokenEchoedByTheServiceIsMaskedInTheLogAndTheAnswer) {
    openSession();
    const QString token = api.sessionToken();
    const std::string path = "cards/" + kFixedActive + "/activate";
    // The token stands in the middle of a sentence with no member name beside it, so it can be
    // recognised only by its value.
    injectFault(path, customBody(R"({"status":"error","message":"Sitzung )" + s(token) +
                                 R"( unbekannt"})"));
    const ServiceAnswer answer = api.request(QStringLiteral("POST"), q(path), JsonObject());
    // The text around the token survives, so the message stays of use to the reader.
    EXPECT_EQ(text(answer, "message"), QStringLiteral("Sitzung ***** unbekannt"));
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Sitzung ***** unbekannt"))) << s(log);
    EXPECT_FALSE(log.contains(token));
}

// ---- texts built without a service ----

TEST(ApiTextTest, AmountTextIsTheShortestDecimalWithAPoint) {
    // The amount is rounded to 15 significant digits and written without an exponent. 0.1 + 0.2,
    // which is slightly more than 0.3 as a double, gives "0.3"; 123456789012345678 keeps its first
    // 15 digits, rounded, and is filled up with zeros; 1e20 is written out in full.
    const struct {
        double amount;
        const char* text;
    } cases[] = {{25, "25"},         {7.5, "7.5"},
                 {12.345, "12.345"}, {0.1 + 0.2, "0.3"},
                 {-3.5, "-3.5"},     {1e20, "100000000000000000000"},
                 {0.0001, "0.0001"}, {123456789012345678.0, "123456789012346000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(s(service::RequestEncoding::amountText(c.amount)), c.text) << c.amount;
    }
}

TEST(ApiTextTest, PathSegmentEncodesOnlyWhatChangesThePath) {
    // Separators, blanks, control characters, braces and the percent sign are encoded. Dots are
    // encoded only when the segment is "." or "..", which a path would resolve; "1.2" and "..x"
    // stay. Characters of Windows-1252 such as the euro sign pass through, while one outside it
    // becomes "?" and then %3F.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"1000000000000001", u"1000000000000001"},
                 {u"12/34", u"12%2F34"},
                 {u"a\\b", u"a%5Cb"},
                 {u"x?y#z%", u"x%3Fy%23z%25"},
                 {u"a b\t", u"a%20b%09"},
                 {u"\u0001\u007f", u"%01%7F"},
                 {u"..", u"%2E%2E"},
                 {u".", u"%2E"},
                 {u"1.2", u"1.2"},
                 {u"..x", u"..x"},
                 {u"\u00e4-_~\u20ac", u"\u00e4-_~\u20ac"},
                 {u"{token}", u"%7Btoken%7D"},
                 {u"1\u4e2d2", u"1%3F2"},
                 // A surrogate pair is one character outside Windows-1252: one "?".
                 {u"x\U0001F600y", u"x%3Fy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(service::RequestEncoding::pathSegment(QString::fromUtf16(c.in)),
                  QString::fromUtf16(c.out));
    }
}

TEST(ApiTextTest, ApiVersionJoinsTheVersionDigits) {
    // This is the plain form; the login sends it with the point encoded.
    EXPECT_EQ(service::RequestEncoding::apiVersion(), QStringLiteral("150.0"));
}

// ---- the request log over a whole booking cycle ----

class LogCycleTest : public ApiTest, public ::testing::WithParamInterface<bool> {
protected:
    sim::Options simulatorOptions() const override {
        // GoogleTest sets the parameter before it builds the fixture, so GetParam can already be
        // used when the simulator's options are asked for.
        return GetParam() ? testsupport::httpsOptions() : sim::Options{};
    }
};

TEST_P(LogCycleTest, HoldsTheSequenceAndNoSecret) {
    const auto store = m_profile.settings();
    // The cycle starts like a new terminal: the token used from here on is the one the
    // registration stores.
    store.remove(Key::token);
    const QString password = q(sim::DemoData::portalPassword);

    ASSERT_TRUE(api.registerDevice(q(sim::DemoData::deviceCode), password));
    ASSERT_TRUE(api.deviceCheck());
    // This is the first call that needs a session, so the automatic login happens inside it.
    ASSERT_EQ(text(api.cardInfo(q(kFixedInactive)), "status"), QStringLiteral("ok"));
    const ServiceAnswer sale =
        api.activateCard(q(kFixedInactive), kEmployee, 0, service::BookAs::Reserved);
    ASSERT_EQ(text(sale, "status"), QStringLiteral("ok"));
    const ServiceAnswer redeem =
        api.redeemCard(q(kFixedActive), kEmployee, 2.5, service::BookAs::Reserved);
    ASSERT_EQ(text(redeem, "status"), QStringLiteral("ok"));
    const QString id = dataText(redeem, "id");
    ASSERT_EQ(text(api.commitTransaction(id, QString()), "status"), QStringLiteral("ok"));

    const QString request = QStringLiteral("===== Request =====");
    const QString response = QStringLiteral("===== Response =====");
    const QString raw = QStringLiteral("<raw>");
    const QString json = QStringLiteral("<json>");
    // The two request markers in a row are no mistake: the card request writes its marker, then
    // logs in, and the login is logged in full before the card's own line follows. POST and PUT
    // leave a raw answer before the response marker, GET does not. The session token is absent
    // from the request lines.
    const QStringList expected = {
        request,
        QStringLiteral("devices/register\ndevice_pin=*****\ncompany_pin=*****"),
        raw,
        response,
        json,
        request,
        QStringLiteral("devices/me\ndevice=*****"),
        response,
        json,
        request,
        request,
        QStringLiteral("sessions\ndevice=*****\napi_key=*****\napi_version=150%2E0"),
        raw,
        response,
        json,
        QStringLiteral("cards/") + q(kFixedInactive),
        response,
        json,
        request,
        QStringLiteral("cards/%1/activate\nstate=reserve\nuser=*****").arg(q(kFixedInactive)),
        raw,
        response,
        json,
        request,
        QStringLiteral("cards/%1/redeem\nstate=reserve\nuser=*****\namount=2%2E5")
            .arg(q(kFixedActive)),
        raw,
        response,
        json,
        request,
        QStringLiteral("transactions/") + id + QStringLiteral("\nstate=store"),
        raw,
        response,
        json};

    QStringList seen;
    const QStringList entries = m_profile.logEntries();
    // Replaces each answer by a placeholder, because ids and tokens differ from run to run.
    // Entries beginning with "{" are answers, and the one directly after a response marker is the
    // written-back JSON.
    for (int i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        const bool isAnswer = entry.startsWith(u'{');
        // The transport's raw answer comes before the response marker, the JSON after it.
        seen.append(!isAnswer ? entry : (i > 0 && entries[i - 1] == response ? json : raw));
    }
    EXPECT_EQ(seen, expected);

    // The written-back answers are JSON with their tokens masked.
    EXPECT_TRUE(m_profile.logText().contains(QStringLiteral("\"token\":\"*****\"")));

    // A set, because the same value turns up in several requests and in both forms.
    std::set<std::string> secrets = {s(password), s(kEmployee), s(demoApiKey()),
                                     s(store.read(Key::token))};
    // The journal was not cleared in this test, so it holds the parameters of the whole cycle,
    // from the registration to the commit.
    for (const auto& entry : journal()) {
        for (const auto& p : entry.params) {
            if (p.name == "token" || p.name == "device" || p.name == "user" ||
                p.name == "api_key" || p.name == "company_pin") {
                secrets.insert(p.value);
                secrets.insert(p.rawValue);
            }
        }
    }
    secrets.insert(s(api.sessionToken()));
    const QString log = m_profile.logText();
    for (const std::string& secret : secrets) {
        // An empty secret would make a pattern that matches almost anywhere, so it is ruled out
        // first.
        ASSERT_FALSE(secret.empty());
        // The secret must stand alone, with no letter or digit on either side. A short one such as
        // an employee code could otherwise turn up by chance inside a card number or an id.
        // Escaping keeps characters like "." or "$" from acting as pattern signs.
        const QRegularExpression word(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])")
                                          .arg(QRegularExpression::escape(q(secret))));
        EXPECT_FALSE(log.contains(word)) << "secret in the log: " << secret;
    }
}

// Runs the same cycle over both schemes, since the log must look the same whichever transport
// carries it.
INSTANTIATE_TEST_SUITE_P(Schemes, LogCycleTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST_F(ApiTest, NothingIsLoggedWhenTheLogIsOff) {
    // The blanks around the 0 must not count as a value that turns the log on.
    m_profile.settings().write(Key::log, QStringLiteral(" 0 "));
    api.cardInfo(q(kFixedActive));
    // The automatic login ran as well, and neither it nor the card request may have created the
    // file.
    EXPECT_FALSE(QFile::exists(m_profile.logFile()));
}

}  // namespace
