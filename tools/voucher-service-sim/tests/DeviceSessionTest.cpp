// Enrolment, device check and sessions, spoken over real HTTP.

#include <gtest/gtest.h>

#include "sim/VoucherServiceSim.h"
#include "tests/SimTestSupport.h"

namespace {

using simtest::Answer;
using simtest::Client;
using simtest::Params;

// Runs a voucher service simulator and talks to it over HTTP to check registration, the device
// check and sessions. A registration with PIN and password yields a device token; its bcrypt hash
// is what the device check and the login expect as "device". The login answers a session token,
// which later requests carry until logout or expiry. Each test has its own fixture object with its
// own server, started in SetUp before the test body sends anything. The parameterised fixtures
// below derive from this one and reuse its helpers for the refusals.
class DeviceSessionTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Sends the password under the name "company_pin". The answer is returned unchecked, so
    // refusals can be tested as well.
    Answer registerDevice(const std::string& pin, const std::string& password) const {
        return client.send("POST", "devices/register",
                           {{"device_pin", pin}, {"company_pin", password}});
    }
    // The device value goes out as given: callers hash the token themselves, which lets tests also
    // send something that is no hash. The default version is the one a server with default options
    // accepts.
    Answer login(const std::string& deviceHash, const std::string& apiKey,
                 const std::string& version = "150.0") const {
        return client.send("POST", "sessions",
                           {{"device", deviceHash}, {"api_key", apiKey}, {"api_version", version}});
    }

    sim::VoucherServiceSim server;
    // Must stay below the server: members are initialised in order of declaration, and the client
    // is built from the server.
    Client client{server};
    // Read from default options because the server above is built without options of its own.
    const std::string apiKey = sim::Options{}.apiKey;
};

TEST_F(DeviceSessionTest, RegistrationWithTheLetterIssuesATokenThatLogsIn) {
    const Answer answer = registerDevice("47110815", "Gutschein24");
    // Stops here on a refusal, since at("token") below would throw without the data.
    ASSERT_EQ(answer.status(), "ok") << answer.body;
    const std::string token = answer.data().at("token").get<std::string>();
    EXPECT_EQ(token.size(), 32u);
    // Registration hands out the token in clear, but the login wants its hash.
    EXPECT_EQ(login(sim::bcryptHash(token), apiKey).status(), "ok");
}

TEST_F(DeviceSessionTest, AnswersAreAsciiWithEscapedUmlauts) {
    const Answer answer = registerDevice("47110815", "Gutschein24");
    // Searches the raw body, because parsing turns the escape back into the umlaut.
    EXPECT_NE(answer.body.find("Ger\\u00e4t"), std::string::npos) << answer.body;
    // The type must be unsigned: where char is signed, bytes from 0x80 up are negative and would
    // pass the comparison.
    for (const unsigned char c : answer.body) {
        EXPECT_LT(c, 0x80);
    }
    EXPECT_EQ(answer.message(), "Das Gerät wurde erfolgreich registriert.");
}

struct RegistrationCase {
    const char* name;
    const char* pin;
    const char* password;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the case name instead of a dump of the bytes.
void PrintTo(const RegistrationCase& c, std::ostream* os) {
    *os << c.name;
}

class RegistrationRefusal : public DeviceSessionTest,
                            public ::testing::WithParamInterface<RegistrationCase> {};

// The message is the same for every case, so it does not tell whether the PIN or the password was
// wrong.
TEST_P(RegistrationRefusal, IsRefusedWithAGermanMessage) {
    const Answer answer = registerDevice(GetParam().pin, GetParam().password);
    EXPECT_EQ(answer.httpStatus, 403);
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), "Die Gerätekennung oder das Portal-Kennwort ist nicht korrekt.");
    EXPECT_FALSE(answer.json.contains("data"));
}

// The pair that registers is 47110815 with Gutschein24, and each case departs from it in one
// place: a small g, a last digit 4, a leading 11, no PIN, a leading blank. So case and blanks
// count. The last argument turns the case name into the test name, which must be unique and free
// of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Letters, RegistrationRefusal,
    ::testing::Values(RegistrationCase{"WrongPassword", "47110815", "gutschein24"},
                      RegistrationCase{"WrongPin", "47110814", "Gutschein24"},
                      RegistrationCase{"SystemCodeSentAlong", "1147110815", "Gutschein24"},
                      RegistrationCase{"EmptyPin", "", "Gutschein24"},
                      RegistrationCase{"PasswordWithBlanks", "47110815", " Gutschein24"}),
    [](const auto& info) { return std::string(info.param.name); });

// The letter's code starts with 12, while 11 is the prefix in the SystemCodeSentAlong case.
// Sending the remaining 55550000 with the right password is still refused.
TEST_F(DeviceSessionTest, LettersOfAnotherSystemDoNotEnrolHere) {
    server.addLetter({"1255550000", "geheim", "Anderer Laden"});
    EXPECT_EQ(registerDevice("55550000", "geheim").status(), "ERROR");
}

// The same letter can be used twice, but only the token issued last logs in.
TEST_F(DeviceSessionTest, ANewEnrolmentReplacesTheOldToken) {
    const std::string first = registerDevice("47110815", "Gutschein24").data().at("token");
    const std::string second = registerDevice("47110815", "Gutschein24").data().at("token");
    EXPECT_NE(first, second);
    EXPECT_EQ(login(sim::bcryptHash(first), apiKey).message(),
              "Dieses Gerät ist nicht registriert.");
    EXPECT_EQ(login(sim::bcryptHash(second), apiKey).status(), "ok");
}

TEST_F(DeviceSessionTest, DeviceCheckAnswersCodeOkForAKnownDevice) {
    const Answer answer = client.get("devices/me", {{"device", simtest::demoDeviceHash()}});
    ASSERT_EQ(answer.status(), "ok") << answer.body;
    // The code stands beside the status at the top level, not inside the data.
    EXPECT_EQ(answer.json.at("code"), "ok");
    EXPECT_EQ(answer.data().at("device"), sim::DemoData::enrolledDeviceCode);
}

// A notice leaves the status at ok and shows only in code and message, so a client that reads just
// the status misses it.
TEST_F(DeviceSessionTest, DeviceCheckCarriesASeededNotice) {
    // The server is told the token in clear, while the request below identifies the same device by
    // hash.
    server.setDeviceCheck(sim::DemoData::enrolledDeviceToken, "contract",
                          "Ihr Vertrag endet am 31.12.");
    const Answer answer = client.get("devices/me", {{"device", simtest::demoDeviceHash()}});
    EXPECT_EQ(answer.status(), "ok");
    EXPECT_EQ(answer.json.at("code"), "contract");
    EXPECT_EQ(answer.message(), "Ihr Vertrag endet am 31.12.");
}

TEST_F(DeviceSessionTest, DeviceCheckAcceptsATrailingSessionToken) {
    const std::string session = client.login();
    const Answer answer =
        client.get("devices/me", {{"device", simtest::demoDeviceHash()}, {"token", session}});
    EXPECT_EQ(answer.status(), "ok") << answer.body;
}

// The device is a std::string because one case holds the result of bcryptHash, which must outlive
// the expression that made it.
struct DeviceHashCase {
    const char* name;
    std::string device;  // what is sent as "device"
    const char* message;
};

void PrintTo(const DeviceHashCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceHashRefusal : public DeviceSessionTest,
                          public ::testing::WithParamInterface<DeviceHashCase> {};

// Both requests must refuse the value with the same message.
TEST_P(DeviceHashRefusal, DeviceCheckAndLoginRefuseIt) {
    const Answer check = client.get("devices/me", {{"device", GetParam().device}});
    EXPECT_EQ(check.status(), "ERROR");
    EXPECT_EQ(check.message(), GetParam().message);
    const Answer session = login(GetParam().device, apiKey);
    EXPECT_EQ(session.status(), "ERROR");
    EXPECT_EQ(session.message(), GetParam().message);
}

// Two refusals are told apart. A value that is not in bcrypt form, such as the clear token, a $5$
// hash or nothing, counts as not hashed; a proper bcrypt hash that fits no device counts as not
// registered.
INSTANTIATE_TEST_SUITE_P(
    Hashes, DeviceHashRefusal,
    ::testing::Values(
        DeviceHashCase{"TokenInClear", sim::DemoData::enrolledDeviceToken,
                       "Die Gerätekennung wurde nicht als Hash übertragen."},
        DeviceHashCase{"HashOfAnotherToken", sim::bcryptHash("unbekannt"),
                       "Dieses Gerät ist nicht registriert."},
        DeviceHashCase{"Sha256Crypt", "$5$salt$0123456789abcdef0123456789abcdef0123456789a",
                       "Die Gerätekennung wurde nicht als Hash übertragen."},
        DeviceHashCase{"Empty", "", "Die Gerätekennung wurde nicht als Hash übertragen."}),
    [](const auto& info) { return std::string(info.param.name); });

// Hash and key are both right here, so the block alone causes the refusal, with a message of its
// own.
TEST_F(DeviceSessionTest, ABlockedDeviceIsRefused) {
    server.setDeviceBlocked(sim::DemoData::enrolledDeviceToken, true);
    EXPECT_EQ(login(simtest::demoDeviceHash(), apiKey).message(), "Dieses Gerät wurde gesperrt.");
}

TEST_F(DeviceSessionTest, HashesOfEveryBcryptVariantAreAccepted) {
    std::string hash = simtest::demoDeviceHash();
    // Guards the edit below: index 2 is the variant letter only if the hash starts this way.
    ASSERT_EQ(hash.substr(0, 4), "$2b$");
    hash[2] = 'y';  // the same hash as $2y$, which bcrypt treats alike
    EXPECT_EQ(login(hash, apiKey).status(), "ok");
}

TEST_F(DeviceSessionTest, LoginAnswersASessionTokenAndItsLifetime) {
    const Answer answer = login(simtest::demoDeviceHash(), apiKey);
    ASSERT_EQ(answer.status(), "ok") << answer.body;
    EXPECT_EQ(answer.data().at("token").get<std::string>().size(), 40u);
    EXPECT_EQ(answer.data().at("expires_in"), 300);
    // Asks the server itself, to show that one login opens exactly one session.
    EXPECT_EQ(server.openSessions().size(), 1u);
}

TEST_F(DeviceSessionTest, LoginRefusesAWrongApiKey) {
    const Answer answer = login(simtest::demoDeviceHash(), "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), "Der API-Schlüssel ist ungültig.");
}

// Device and key are valid, so only the version can be the cause. The match is exact: "150"
// without ".0" fails too, and the message quotes the version as sent, even an empty one.
TEST_F(DeviceSessionTest, LoginRefusesAnotherApiVersion) {
    for (const char* version : {"1.5.0", "150", "151.0", ""}) {
        const Answer answer = login(simtest::demoDeviceHash(), apiKey, version);
        EXPECT_EQ(answer.status(), "ERROR") << version;
        EXPECT_EQ(answer.message(),
                  std::string("Die Programmversion \"") + version + "\" wird nicht unterstützt.");
    }
}

// Uses no fixture because the option has to be set before the server is constructed. With it
// empty, 151.0 is accepted, which the test above sees refused, while 1.5.0 still fails for its
// form.
TEST(DeviceSessionOptions, AnEmptyApiVersionOptionAcceptsAnyDigitsPointZero) {
    sim::Options options;
    options.apiVersion.clear();
    sim::VoucherServiceSim server(options);
    server.start();
    const Client client(server);
    const auto login = [&](const std::string& version) {
        return client.send("POST", "sessions",
                           {{"device", simtest::demoDeviceHash()},
                            {"api_key", options.apiKey},
                            {"api_version", version}});
    };
    EXPECT_EQ(login("151.0").status(), "ok");
    EXPECT_EQ(login("1.5.0").status(), "ERROR");
}

// GET on sessions is the ping and DELETE the logout. After the logout the token gets the same
// status as an expired one.
TEST_F(DeviceSessionTest, PingKeepsTheSessionAndLogoutEndsIt) {
    const std::string token = client.login();
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "ok");
    const Answer logout = client.send("DELETE", "sessions", {{"token", token}});
    EXPECT_EQ(logout.status(), "ok");
    EXPECT_EQ(logout.message(), "Die Sitzung wurde beendet.");
    EXPECT_TRUE(server.openSessions().empty());
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "session_expired");
}

struct SessionCase {
    const char* name;
    const char* method;
    const char* resource;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class ExpiredSession : public DeviceSessionTest, public ::testing::WithParamInterface<SessionCase> {
protected:
    Answer request(const Params& params) const {
        // Converted to std::string because == on two char pointers would compare addresses, not
        // text.
        return std::string(GetParam().method) == "GET"
                   ? client.get(GetParam().resource, params)
                   : client.send(GetParam().method, GetParam().resource, params);
    }
};

// Covers a session that did exist, a token that was not issued and a request without any token.
// All three get 401 and the same text, so a client needs one reaction only: log in again.
TEST_P(ExpiredSession, UnknownExpiredAndMissingTokensAnswerSessionExpired) {
    const std::string expired = client.login();
    server.expireSession(expired);
    for (const Params& params : {Params{{"token", expired}}, Params{{"token", "0000"}}, Params{}}) {
        const Answer answer = request(params);
        EXPECT_EQ(answer.httpStatus, 401);
        EXPECT_EQ(answer.status(), "session_expired");
        EXPECT_EQ(answer.message(), "Die Sitzung ist abgelaufen. Bitte melden Sie sich erneut an.");
    }
}

// CardInfo shows that the rule holds beyond the sessions resource itself.
INSTANTIATE_TEST_SUITE_P(Resources, ExpiredSession,
                         ::testing::Values(SessionCase{"Ping", "GET", "sessions"},
                                           SessionCase{"Logout", "DELETE", "sessions"},
                                           SessionCase{"CardInfo", "GET",
                                                       "cards/1000000000000001"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceSessionTest, ASessionRunsOutAfterItsTimeToLive) {
    // Set before the login. With a lifetime of 0 the session is over by the next request, so the
    // test needs no sleep.
    server.setSessionTtl(std::chrono::milliseconds(0));
    const std::string token = client.login();
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "session_expired");
    EXPECT_TRUE(server.openSessions().empty());
}

// Opens a session directly on the server from the token in clear, without a login request. The
// session then works over HTTP like any other.
TEST_F(DeviceSessionTest, OpenSessionForNeedsAKnownDevice) {
    const std::string token = server.openSessionFor(sim::DemoData::enrolledDeviceToken);
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "ok");
    EXPECT_THROW(server.openSessionFor("unbekannt"), std::invalid_argument);
}

}  // namespace
