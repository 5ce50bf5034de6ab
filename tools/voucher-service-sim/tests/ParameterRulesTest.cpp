// Which parameters, in which order, with which verb and where: refused like the service does.

#include <gtest/gtest.h>

#include "sim/VoucherServiceSim.h"
#include "src/FormParams.h"
#include "src/ParamRules.h"
#include "tests/SimTestSupport.h"

namespace {

using simtest::Answer;
using simtest::Client;

// Builds parameters from names alone. Raw and decoded value are both "v", since the rule checks
// below turn on names, count and order.
std::vector<sim::JournalParam> sent(const std::vector<std::string>& names) {
    std::vector<sim::JournalParam> params;
    for (const std::string& name : names) {
        params.push_back({name, "v", "v"});
    }
    return params;
}

// One row of the table for checkParams: the names as they would arrive, and the exact refusal
// expected. The name also becomes part of the test's name.
struct RuleCase {
    const char* name;
    std::vector<std::string> names;
    const char* refusal;  // empty: accepted
};

// gtest finds this overload by the argument's type and uses it to show the parameter, in place of
// a dump of the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ActivationRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ActivationRule, ChecksNamesCountAndOrder) {
    // "state" and "user" are required, while false marks a parameter that may be left out. With
    // the Trailing rule the token is not in the list; it is accepted after all the listed names.
    const sim::ParamRule rule{{{"state"}, {"user"}, {"varioamount", false}, {"additional", false}},
                              sim::TokenRule::Trailing};
    const sim::ParamVerdict verdict = sim::checkParams(rule, sent(GetParam().names));
    EXPECT_EQ(verdict.refusal, GetParam().refusal);
    // A verdict holds parameters exactly when the refusal is empty, so callers can test either
    // one.
    EXPECT_EQ(verdict.params.has_value(), std::string(GetParam().refusal).empty());
}

// The order refusals name the full expected list, including optional parameters that were not sent
// and the token at the end. A missing name is reported as missing and not as wrong order: "state,
// token" gives the message about "user". Names are compared with case, so "State" counts as
// unknown. The lambda turns each row's name into the test name, so the names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationRule,
    ::testing::Values(
        RuleCase{"AllInOrder", {"state", "user", "varioamount", "additional", "token"}, ""},
        RuleCase{"OptionalsLeftOut", {"state", "user", "token"}, ""},
        RuleCase{"OneOptional", {"state", "user", "additional", "token"}, ""},
        RuleCase{"NoToken", {"state", "user"}, ""},
        RuleCase{"Swapped",
                 {"user", "state", "token"},
                 "Die Parameter wurden nicht in der erwarteten Reihenfolge übergeben (erwartet: "
                 "state, user, varioamount, additional, token)."},
        RuleCase{"TokenNotLast",
                 {"state", "token", "user"},
                 "Die Parameter wurden nicht in der erwarteten Reihenfolge übergeben (erwartet: "
                 "state, user, varioamount, additional, token)."},
        RuleCase{"Missing", {"state", "token"}, "Der Parameter \"user\" fehlt."},
        RuleCase{
            "Unknown", {"state", "user", "amount", "token"}, "Unbekannter Parameter \"amount\"."},
        RuleCase{"CaseMatters", {"State", "user", "token"}, "Unbekannter Parameter \"State\"."},
        RuleCase{"Twice",
                 {"state", "user", "user", "token"},
                 "Der Parameter \"user\" wurde mehrfach übergeben."}),
    [](const auto& info) { return std::string(info.param.name); });

// The two required names are there in the right order, so the extra token alone causes the
// refusal. It gets a message of its own instead of being called unknown.
TEST(ParamRules, ATokenIsRefusedWhereNoSessionBelongs) {
    const sim::ParamRule rule{{{"device_pin"}, {"company_pin"}}, sim::TokenRule::Forbidden};
    EXPECT_EQ(sim::checkParams(rule, sent({"device_pin", "company_pin", "token"})).refusal,
              "Der Parameter \"token\" ist bei dieser Anfrage nicht zulässig.");
}

TEST(ParamRules, AListedTokenKeepsItsPlace) {
    // With the Listed rule the token is an ordinary entry with a fixed place, here the first, and
    // nothing is expected at the end.
    const sim::ParamRule rule{{{"token"}, {"type", false}}, sim::TokenRule::Listed};
    EXPECT_TRUE(sim::checkParams(rule, sent({"token", "type"})).params);
    // Both names are known and none is missing; only their order makes this one fail.
    EXPECT_FALSE(sim::checkParams(rule, sent({"type", "token"})).params);
    const auto verdict = sim::checkParams(rule, sent({"token"}));
    // ASSERT stops the test here if there are no parameters, since the next line dereferences
    // them.
    ASSERT_TRUE(verdict.params);
    // The token's value is also handed out in a field of its own; "v" is what sent() gives every
    // parameter.
    EXPECT_EQ(verdict.params->token, "v");
}

TEST(FormParams, KeepsOrderDuplicatesAndRawValues) {
    // Five pairs: the second "b" does not replace the first, "b=" has an empty value, and "c"
    // without "=" still counts as a parameter. In the last value %E4 becomes one byte, "+" a
    // space, and "%zz" stays because it is no hex pair.
    const auto params = sim::parseFormText("b=1&a=x%2Fy&b=&c&d=%E4+%zz");
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[0].name, "b");
    EXPECT_EQ(params[1].rawValue, "x%2Fy");
    EXPECT_EQ(params[1].value, "x/y");
    EXPECT_EQ(params[2].value, "");
    EXPECT_EQ(params[3].name, "c");
    EXPECT_EQ(params[4].value, "\xE4 %zz");  // bytes as sent; malformed escape kept
}

// One request and the refusal it must meet. An empty contentType makes Client::raw send no
// Content-Type header.
struct HttpRefusalCase {
    const char* name;
    const char* method;
    const char* target;  // below the base path, with query
    const char* body;
    const char* contentType;
    int httpStatus;
    const char* message;
};

void PrintTo(const HttpRefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpRefusal : public ::testing::TestWithParam<HttpRefusalCase> {};

// Each case starts its own simulator and opens no session. The token "t" in PrintTypeFirst belongs
// to none, yet the answer is about the order, so parameters are checked ahead of the session.
TEST_P(HttpRefusal, IsRefusedWithAGermanMessage) {
    sim::VoucherServiceSim server;
    server.start();
    const HttpRefusalCase& c = GetParam();
    // raw() puts the base path in front of the target and encodes nothing, so wrong verbs, double
    // slashes and misplaced parameters go out as written in the table.
    const Answer answer = Client(server).raw(c.method, c.target, c.body, c.contentType);
    EXPECT_EQ(answer.httpStatus, c.httpStatus);
    EXPECT_EQ(answer.status(), "ERROR");
    EXPECT_EQ(answer.message(), c.message);
}

// The rows go from the path (404) over the verb (405) to the parameters (400). Paths are matched
// literally: a trailing or doubled slash makes another resource, and the message repeats it
// unchanged. RegisterWithGet has its parameters in the address, where a GET carries them, and is
// still refused for the verb. PostParamsInQuery and BodyWithoutFormType fail on where and how the
// parameters are sent, although names and order are right.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpRefusal,
    ::testing::Values(
        HttpRefusalCase{"UnknownResource", "GET", "card/1?", "", "", 404,
                        "Die angeforderte Ressource \"card/1\" existiert nicht."},
        HttpRefusalCase{"TrailingSlash", "GET", "sessions/?", "", "", 404,
                        "Die angeforderte Ressource \"sessions/\" existiert nicht."},
        HttpRefusalCase{"DoubleSlash", "GET", "cards//activate?", "", "", 404,
                        "Die angeforderte Ressource \"cards//activate\" existiert nicht."},
        HttpRefusalCase{"CommitWithPost", "POST", "transactions/1", "state=store",
                        "application/x-www-form-urlencoded", 405,
                        "Die Methode POST ist für \"transactions/1\" nicht zulässig."},
        HttpRefusalCase{"RegisterWithGet", "GET", "devices/register?device_pin=1&company_pin=2", "",
                        "", 405, "Die Methode GET ist für \"devices/register\" nicht zulässig."},
        HttpRefusalCase{"PostParamsInQuery", "POST",
                        "devices/register?device_pin=47110815&company_pin=Gutschein24", "",
                        "application/x-www-form-urlencoded", 400,
                        "Die Parameter werden im Anfrageinhalt erwartet, nicht in der Adresse."},
        HttpRefusalCase{"BodyWithoutFormType", "POST", "devices/register",
                        "device_pin=47110815&company_pin=Gutschein24", "text/plain", 400,
                        "Der Anfrageinhalt muss formularkodiert "
                        "(application/x-www-form-urlencoded) sein."},
        HttpRefusalCase{"RegisterWithToken", "POST", "devices/register",
                        "device_pin=47110815&company_pin=Gutschein24&token=abc",
                        "application/x-www-form-urlencoded", 400,
                        "Der Parameter \"token\" ist bei dieser Anfrage nicht zulässig."},
        HttpRefusalCase{"LoginWrongOrder", "POST", "sessions",
                        "api_key=k&device=d&api_version=150%2E0",
                        "application/x-www-form-urlencoded", 400,
                        "Die Parameter wurden nicht in der erwarteten Reihenfolge übergeben "
                        "(erwartet: device, api_key, api_version)."},
        HttpRefusalCase{"LoginMissingVersion", "POST", "sessions", "device=d&api_key=k",
                        "application/x-www-form-urlencoded", 400,
                        "Der Parameter \"api_version\" fehlt."},
        HttpRefusalCase{"DeviceCheckUnknownParam", "GET", "devices/me?device=d&version=1", "", "",
                        400, "Unbekannter Parameter \"version\"."},
        HttpRefusalCase{"PingWithExtra", "GET", "sessions?x=1&token=t", "", "", 400,
                        "Unbekannter Parameter \"x\"."},
        HttpRefusalCase{"PrintTypeFirst", "GET", "transactions/1/print?type=text&token=t", "", "",
                        400,
                        "Die Parameter wurden nicht in der erwarteten Reihenfolge übergeben "
                        "(erwartet: token, type)."}),
    [](const auto& info) { return std::string(info.param.name); });

// Client puts the base path in front of each target, so a request outside it has to be written by
// hand.
TEST(HttpRefusalOutsideTheBase, AnswersNotFoundInTheServiceShape) {
    sim::VoucherServiceSim server;
    server.start();
    const std::string answer = simtest::rawExchange(
        server.port(), "GET /sessions?token=x HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    // Position 0 means the answer begins with this status line. It says HTTP/1.1 although the
    // request was made with 1.0.
    EXPECT_EQ(answer.find("HTTP/1.1 404 "), 0u) << answer;
    EXPECT_NE(answer.find(R"("status":"ERROR")"), std::string::npos);
}

}  // namespace
