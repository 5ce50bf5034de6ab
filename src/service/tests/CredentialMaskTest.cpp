#include <gtest/gtest.h>

#include "service/CredentialMask.h"

using service::IsCredentialParameter;
using service::MaskAnswerTokens;
using service::MaskRequestLine;

namespace {

struct MaskCase {
    const char* name;
    const char* input;
    const char* expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<MaskCase>& info) {
    return info.param.name;
}

class RequestLineMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(RequestLineMask, MasksCredentialValuesOnly) {
    EXPECT_EQ(MaskRequestLine(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineMask,
    ::testing::Values(
        MaskCase{"Login",
                 "sessions\r\ndevice=%242b%2410%24abc\r\napi_key=0123456789abcdef\r\n"
                 "api_version=150%2E0",
                 "sessions\r\ndevice=*****\r\napi_key=*****\r\napi_version=150%2E0"},
        MaskCase{"Registration", "devices/register\r\ndevice_pin=ABCD\r\ncompany_pin=p%40ss",
                 "devices/register\r\ndevice_pin=*****\r\ncompany_pin=*****"},
        MaskCase{"Booking", "cards/1234/activate\r\nuser=%242b%24hash\r\nstate=reserve",
                 "cards/1234/activate\r\nuser=*****\r\nstate=reserve"},
        MaskCase{"AmpersandJoined", "device=abc&api_key=k&amount=5&user=u",
                 "device=*****&api_key=*****&amount=5&user=*****"},
        MaskCase{"QueryString", "devices/me?device=hash&x=1", "devices/me?device=*****&x=1"},
        MaskCase{"SimilarNamesStay",
                 "p\r\ndevices=a\r\nuser_name=b\r\nmydevice=c\r\napi_keys=d\r\nDevice=e",
                 "p\r\ndevices=a\r\nuser_name=b\r\nmydevice=c\r\napi_keys=d\r\nDevice=e"},
        MaskCase{"EmptyValueStaysEmpty", "devices/register\r\ndevice_pin=\r\ncompany_pin=x",
                 "devices/register\r\ndevice_pin=\r\ncompany_pin=*****"},
        MaskCase{"PathOnly", "sessions", "sessions"}),
    caseName);

class AnswerMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(AnswerMask, MasksEveryTokenValue) {
    const QString masked = MaskAnswerTokens(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(masked, QString::fromUtf8(GetParam().expected));
    EXPECT_FALSE(masked.contains(QStringLiteral("SECRET"))) << masked.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerMask,
    ::testing::Values(
        MaskCase{"Written", R"({"status":"ok","data":{"token":"SECRET"}})",
                 R"({"status":"ok","data":{"token":"*****"}})"},
        MaskCase{"Spaced", "{ \"token\" :\r\n   \"SECRET\" , \"a\":1}",
                 "{ \"token\" :\r\n   \"*****\" , \"a\":1}"},
        MaskCase{"SingleQuoted", "{'token':'SECRET'}", "{'token':'*****'}"},
        MaskCase{"UnquotedKey", "{token: \"SECRET\"}", "{token: \"*****\"}"},
        MaskCase{"BareValue", "{token:SECRET,b:1}", "{token:*****,b:1}"},
        MaskCase{"NumberValue", "{\"token\":SECRET12345}", "{\"token\":*****}"},
        MaskCase{"BlanksInsideKey", "{\"to ken\":\"SECRET\"}", "{\"to ken\":\"*****\"}"},
        MaskCase{"EscapedQuoteInValue", R"({"token":"SEC\"RET","x":"y"})",
                 R"({"token":"*****","x":"y"})"},
        MaskCase{"Unterminated", "{\"data\":{\"token\":\"SECRET", "{\"data\":{\"token\":\"*****\""},
        MaskCase{"Several", R"([{"token":"SECRET1"},{"token":"SECRET2"}])",
                 R"([{"token":"*****"},{"token":"*****"}])"},
        MaskCase{"MissingCommas", R"({"a":"b""token":"SECRET"})", R"({"a":"b""token":"*****"})"},
        MaskCase{"Parentheses", "{\"token\":(\"SECRET\")}", "{\"token\":(\"*****\")}"},
        MaskCase{"OtherKeysStay", R"({"tokens":"a","mytoken":"b","token_x":"c","Token":"d"})",
                 R"({"tokens":"a","mytoken":"b","token_x":"c","Token":"d"})"},
        MaskCase{"TokenAsValueStays", R"({"name":"token","t":"token"})",
                 R"({"name":"token","t":"token"})"},
        MaskCase{"NoToken", "", ""}),
    caseName);

TEST(CredentialParameters, AreExactlyTheFive) {
    for (const char* name : {"device_pin", "company_pin", "api_key", "device", "user"}) {
        EXPECT_TRUE(IsCredentialParameter(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"token", "state", "api_version", "Device", "users", ""}) {
        EXPECT_FALSE(IsCredentialParameter(QString::fromLatin1(name))) << name;
    }
}

}  // namespace
