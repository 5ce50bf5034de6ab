#include <gtest/gtest.h>

#include "service/CredentialMask.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

using service::AnswerMask;
using service::isCredentialParameter;
using service::kCredentialMask;
using service::maskAnswerTokens;
using service::maskRequestLine;
using service::SecretMask;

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
    EXPECT_EQ(maskRequestLine(QString::fromUtf8(GetParam().input)),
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
        MaskCase{"PathOnly", "sessions", "sessions"},
        MaskCase{"TokenParameter", "cards/1\r\nstate=store\r\ntoken=s3cr%2Bt",
                 "cards/1\r\nstate=store\r\ntoken=*****"},
        MaskCase{"ReceiptUrl", "https://h/api/transactions/7/print?token=s3cr%2Bt&type=text",
                 "https://h/api/transactions/7/print?token=*****&type=text"}),
    caseName);

class AnswerTokenPattern : public ::testing::TestWithParam<MaskCase> {};

TEST_P(AnswerTokenPattern, MasksEveryTokenValue) {
    const QString masked = maskAnswerTokens(QString::fromUtf8(GetParam().input));
    EXPECT_EQ(masked, QString::fromUtf8(GetParam().expected));
    EXPECT_FALSE(masked.contains(QStringLiteral("SECRET"))) << masked.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTokenPattern,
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

// Long runs of blanks around and inside a key, where a pattern that backtracks over the
// blanks takes time quadratic in their length: the mask is still exact, and the characters
// looked at stay within the linear bound.
struct BlankRunCase {
    const char* name;
    const char* before;  // the text before the run of blanks
    const char* after;   // the text after it
    const char* maskedAfter;
};

void PrintTo(const BlankRunCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerTokenBlankRun : public ::testing::TestWithParam<BlankRunCase> {};

TEST_P(AnswerTokenBlankRun, IsMaskedExactlyWithLinearWork) {
    const BlankRunCase& c = GetParam();
    const QString blanks(1 << 20, u' ');
    const QString text = QString::fromUtf8(c.before) + blanks + QString::fromUtf8(c.after);
    qsizetype looked = 0;
    const QString masked = maskAnswerTokens(text, looked);
    EXPECT_EQ(masked, QString::fromUtf8(c.before) + blanks + QString::fromUtf8(c.maskedAfter));
    EXPECT_LE(looked, service::kMaskWorkPerCharacter * text.size() + service::kMaskWorkConstant);
    EXPECT_EQ(maskAnswerTokens(text), masked);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AnswerTokenBlankRun,
    ::testing::Values(
        BlankRunCase{"BlanksOnly", "", "", ""},
        BlankRunCase{"BeforeTheKey", "{", R"("token":"SECRET"})", R"("token":"*****"})"},
        BlankRunCase{"BeforeTheColon", R"({"token")", R"(:"SECRET"})", R"(:"*****"})"},
        BlankRunCase{"BeforeABareValue", "{token:", "SECRET}", "*****}"},
        BlankRunCase{"InsideTheKey", R"({"to)", R"(ken":"SECRET"})", R"(ken":"*****"})"},
        BlankRunCase{"AfterAKeyWithoutColon", "{token", "x}", "x}"},
        BlankRunCase{"AfterAColonWithoutValue", "{token:", "}", "}"},
        BlankRunCase{"BeforeAnotherWord", "{", "tokens:SECRET}", "tokens:SECRET}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys that repeat or stop short, one after the other: the work stays linear as well.
TEST(AnswerTokenBlankRun, RepeatedKeyPrefixesAreLinearWork) {
    for (const QString& unit :
         {QStringLiteral("token   "), QStringLiteral("t o k e n ( ) "),
          QStringLiteral("\"token\"  ("), QStringLiteral("tok  "), QStringLiteral("t")}) {
        const QString text = unit.repeated(200000);
        qsizetype looked = 0;
        EXPECT_EQ(maskAnswerTokens(text, looked), text) << unit.toStdString();
        EXPECT_LE(looked, service::kMaskWorkPerCharacter * text.size() + service::kMaskWorkConstant)
            << unit.toStdString();
    }
}

// A whole answer of blanks with a token in it, read and masked in every form the log shows.
TEST(AnswerValueMask, AnswerWithAMebibyteOfBlanksIsMaskedEverywhere) {
    const QString blanks(1 << 20, u' ');
    const QString answer = R"({"data":{"token":)" + blanks + R"("f00dcafe")" + blanks + "x";
    const AnswerMask mask = AnswerMask::read(answer, {});
    EXPECT_EQ(mask.answer(), R"({"data":{"token":)" + blanks + R"("*****")" + blanks + "x");
    EXPECT_FALSE(mask.errors().contains(QStringLiteral("f00dcafe")));
    EXPECT_FALSE(mask.errors().isEmpty());
}

TEST(RequestLineMask, MasksEachSecretPlainAndPercentEncoded) {
    const QString line = "cards/x{S3cr+t}\r\nadditional=S3cr%2Bt%20und%20mehr";
    EXPECT_EQ(maskRequestLine(line, {"{S3cr+t}", ""}),
              "cards/x*****\r\nadditional=S3cr%2Bt%20und%20mehr");
    EXPECT_EQ(maskRequestLine(line, {"S3cr+t"}), "cards/x{*****}\r\nadditional=*****%20und%20mehr");
}

TEST(CredentialParameters, AreExactlyTheSix) {
    for (const char* name : {"device_pin", "company_pin", "api_key", "device", "user", "token"}) {
        EXPECT_TRUE(isCredentialParameter(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"tokens", "state", "api_version", "Device", "users", ""}) {
        EXPECT_FALSE(isCredentialParameter(QString::fromLatin1(name))) << name;
    }
}

// Masking by value: one answer, the secrets known beforehand, and what its raw text, its
// error text and its text written back show.
struct ValueMaskCase {
    const char* name;
    const char* answer;
    const char* known;
    const char* maskedAnswer;
    const char* maskedErrors;
    const char* maskedWritten;
};

void PrintTo(const ValueMaskCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerValueMask : public ::testing::TestWithParam<ValueMaskCase> {};

TEST_P(AnswerValueMask, HidesEverySpellingOfEverySecret) {
    const ValueMaskCase& c = GetParam();
    const QString answer = QString::fromUtf8(c.answer);
    const QStringList known = QString::fromUtf8(c.known).split(u' ', Qt::SkipEmptyParts);
    const AnswerMask mask = AnswerMask::read(answer, known);
    EXPECT_EQ(mask.answer(), QString::fromUtf8(c.maskedAnswer));
    EXPECT_EQ(mask.errors(), QString::fromUtf8(c.maskedErrors));
    EXPECT_EQ(mask.text(JSON::writeJson(JSON::parseJson(answer))),
              QString::fromUtf8(c.maskedWritten));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerValueMask,
    ::testing::Values(
        ValueMaskCase{"BlockCommentBeforeValue", R"({"data":{"token":/* */"SECRET"}})", "",
                      R"({"data":{"token":***** */"*****"}})", "", R"({"data":{"token":"*****"}})"},
        ValueMaskCase{"LineCommentAndLineBreakBeforeColon", "{\"token\"//x\n:\"SECRET\"}", "",
                      "{\"token\"//x\n:\"*****\"}", "", R"({"token":"*****"})"},
        ValueMaskCase{"EchoedInAMessage",
                      R"({"message":"Sitzung SECRET offen","data":{"token":"SECRET"}})", "",
                      R"({"message":"Sitzung ***** offen","data":{"token":"*****"}})", "",
                      R"({"message":"Sitzung ***** offen","data":{"token":"*****"}})"},
        ValueMaskCase{"EscapedSpellingAndPlainEcho", R"({"token":"SECRET","m":"SECRET"})", "",
                      R"({"token":"*****","m":"*****"})", "", R"({"token":"*****","m":"*****"})"},
        ValueMaskCase{"WrittenEscapedByTheWriter",
                      "{\"token\":\"T\u00f6k3n\",\"m\":\"T\u00f6k3n!\"}", "",
                      R"({"token":"*****","m":"*****!"})", "", R"({"token":"*****","m":"*****!"})"},
        ValueMaskCase{"NumberToken", R"({"token":98765,"m":"Nr 98765"})", "",
                      R"({"token":*****,"m":"Nr *****"})", "", R"({"token":*****,"m":"Nr *****"})"},
        ValueMaskCase{"KnownSessionToken", R"({"status":"error","message":"KNOWN abgelaufen"})",
                      "KNOWN", R"({"status":"error","message":"***** abgelaufen"})", "",
                      R"({"status":"error","message":"***** abgelaufen"})"},
        ValueMaskCase{"TokenInsideAnArrayUnderToken", R"({"token":["SECRET",1],"m":"SECRET"})", "",
                      R"({"token":*****,"m":"*****"})", "",
                      R"({"token":["*****",*****],"m":"*****"})"},
        ValueMaskCase{"CutOffAnswerQuotesTheTokensEnd",
                      R"({"status":"ok","data":{"token":"f00dcafe0123456789abcdef)", "",
                      R"({"status":"ok","data":{"token":"*****")",
                      "Missing '}': *****\r\nMissing '}': *****\r\n",
                      R"({"status":"ok","data":{"token":"*****"}})"},
        ValueMaskCase{"CutOffAfterTheToken", R"({"data":{"token":"f00dcafe0123456789"},"a":"b)", "",
                      R"({"data":{"token":"*****"},"a":"b)", "Missing '}': *****\"},\"a\":\"b\r\n",
                      R"({"data":{"token":"*****"},"a":"b"})"},
        ValueMaskCase{"DuplicateTokenMasksBothValues",
                      R"({"token":"A1B2","token":"C3D4","m":"C3D4"})", "",
                      R"({"token":"*****","token":"*****","m":"*****"})",
                      "Duplicate key: token\r\n", R"({"token":"*****"})"},
        ValueMaskCase{"BadLiteralQuotesTheRest", R"({"a":tru,"token":"SECRET"})", "",
                      R"({"a":tru,"token":"*****"})",
                      "Invalid Boolean at position 6 : tru,\"token\":\"*****\"}\r\n",
                      R"({"a":false,"tru,token":"SECRET"})"},
        ValueMaskCase{
            "PercentEncodedEchoOfTheRequest", R"({"token":"K3y+Z9","m":"token=K3y%2BZ9"})", "",
            R"({"token":"*****","m":"token=*****"})", "", R"({"token":"*****","m":"token=*****"})"},
        ValueMaskCase{"NoTokenNothingMasked", R"({"status":"ok","m":"x"})", "",
                      R"({"status":"ok","m":"x"})", "", R"({"status":"ok","m":"x"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// A token value that the reader rejects where it expected true, false or null is quoted by
// the error line (and may come back as a key): no text shows it, at any depth under token.
class RejectedTokenValue : public ::testing::TestWithParam<const char*> {};

TEST_P(RejectedTokenValue, ShowsInNoText) {
    const QString answer = QString::fromUtf8(GetParam());
    const AnswerMask mask = AnswerMask::read(answer, {});
    const QString written = JSON::writeJson(JSON::parseJson(answer));
    const QString errors = mask.errors();
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Invalid "))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(kCredentialMask)) << errors.toStdString();
    for (const QString& shown : {mask.answer(), errors, mask.text(written)}) {
        EXPECT_FALSE(shown.contains(QStringLiteral("S20"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Literals, RejectedTokenValue,
    ::testing::Values(R"({"token":tS20SECRET})", R"({"token":tS20SECRET,"a":1})",
                      R"({"token":fS20SECRET "a":1})", R"({"token":nS20SECRET})",
                      R"({"token":[tS20SECRET]})", R"({"token":[1,fS20SECRET]})",
                      R"({"token":{"x":nS20SECRET}})", R"({"data":{"token":(tS20SECRET)}})",
                      "{'token' : tS20SECRET:x}"));

TEST(AnswerValueMask, ATokenCutAtTheErrorBoundIsMaskedToTheCut) {
    // The bad literal's line quotes the rest of the text, token included, up to the bound.
    const QString token = "TK" + QString(70000, u'x');
    const QString answer = R"({"a":t:1,"token":")" + token + "\"}";
    const AnswerMask mask = AnswerMask::read(answer, {});
    const QString errors = mask.errors();
    EXPECT_TRUE(errors.startsWith("Invalid Boolean at position 6 : t:1,\"token\":\"*****"))
        << errors.left(80).toStdString();
    EXPECT_FALSE(errors.contains("xx"));
    EXPECT_LE(errors.size(), JSON::kMaxParseErrorText);
}

TEST(AnswerValueMask, MoreSecretsThanTheLimitWithholdEveryText) {
    QString answer = "[";
    for (int i = 0; i <= AnswerMask::kMaxSecrets; ++i) {
        answer += QString(R"({"token":"S%1"},)").arg(i);
    }
    const AnswerMask mask = AnswerMask::read(answer, {});
    EXPECT_EQ(mask.answer(), AnswerMask::kWithheld);
    EXPECT_EQ(mask.errors(), AnswerMask::kWithheld);
    EXPECT_EQ(mask.text("S1"), AnswerMask::kWithheld);
    const AnswerMask atLimit = AnswerMask::read(answer.chopped(15), {});
    EXPECT_EQ(atLimit.text("S1 S7"), "***** *****");
}

// Masking stays linear: a value that repeats itself and a text made of its prefixes.
TEST(AnswerValueMask, RepetitiveTextAndValueAreMaskedWhole) {
    const QString token = QString(5000, u'a') + u'b';
    const QString answer = R"({"token":")" + token + R"(","m":")" + QString(200000, u'a') + "\"}";
    const QString masked = AnswerMask::read(answer, {}).answer();
    EXPECT_EQ(masked, R"({"token":"*****","m":")" + QString(200000, u'a') + "\"}");
}

// ---- the secrets a request carried, in texts of its answer ----

// A request with a long employee code hash, a long session token, a short portal password and
// the card number as a parameter of no secret.
SecretMask saleMask() {
    JsonObject params;
    params.add(QStringLiteral("amount"), QStringLiteral("10.00"));
    params.add(QStringLiteral("user"), QStringLiteral("$2b$10$abc/DEFghi.jkl"));
    params.add(QStringLiteral("company_pin"), QStringLiteral("4711"));
    params.add(QStringLiteral("device_pin"), QStringLiteral("47110815"));
    params.add(QStringLiteral("card"), QStringLiteral("1000471100000001"));
    return SecretMask(params, {QStringLiteral("f00dcafe0123456789")});
}

class SentSecretMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(SentSecretMask, MasksLongValuesEverywhereAndShortOnesAsTheirParameter) {
    EXPECT_EQ(saleMask().apply(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SentSecretMask,
    ::testing::Values(
        MaskCase{"Plain", "Hash $2b$10$abc/DEFghi.jkl falsch", "Hash ***** falsch"},
        MaskCase{"PercentEncoded", "x%242b%2410%24abc%2FDEFghi%2Ejkl.", "x*****."},
        MaskCase{"PercentEncodedLowerCase", "x%242b%2410%24abc%2fDEFghi%2ejkl.", "x*****."},
        MaskCase{"JsonEscapedSlash", R"(x $2b$10$abc\/DEFghi.jkl)", "x *****"},
        MaskCase{"HeldToken", "Sitzung f00dcafe0123456789 abgelaufen", "Sitzung ***** abgelaufen"},
        MaskCase{"ShortValueAsItsParameter", "company_pin=4711&amount=10.00",
                 "company_pin=*****&amount=10.00"},
        MaskCase{"ShortValueElsewhereStays", "Karte 1000471100000001, Filiale 4711",
                 "Karte 1000471100000001, Filiale 4711"},
        MaskCase{"DeviceCodeOnlyAsItsParameter", "device_pin=47110815 (Gerät 47110815)",
                 "device_pin=***** (Gerät 47110815)"},
        MaskCase{"AnyCredentialParameter", "(api_key=zzz, token=\"abc\", xuser=1)",
                 "(api_key=*****, token=\"abc\", xuser=1)"},
        MaskCase{"NothingToMask", "Guthaben 10,00 Euro", "Guthaben 10,00 Euro"}),
    caseName);

TEST(SentSecretMask, MasksEveryTextOfAnAnswerButItsTokens) {
    JsonObject data;
    data.add(QStringLiteral("token"), QStringLiteral("f00dcafe0123456789"));
    data.add(QStringLiteral("reference"), QStringLiteral("R-f00dcafe0123456789"));
    JsonArray notes;
    notes.append(QStringLiteral("user=$2b$10$abc/DEFghi.jkl"));
    notes.append(17);
    data.add(QStringLiteral("notes"), std::move(notes));
    JsonObject answer;
    answer.add(QStringLiteral("status"), QStringLiteral("ERROR"));
    answer.add(QStringLiteral("message"), QStringLiteral("Abgelehnt: company_pin=4711"));
    answer.add(QStringLiteral("data"), std::move(data));

    saleMask().applyTo(answer);

    EXPECT_EQ(JSON::writeJson(JsonValue(answer)),
              R"({"status":"ERROR","message":"Abgelehnt: company_pin=*****","data":{"token":)"
              R"("f00dcafe0123456789","reference":"R-*****","notes":["user=*****",17]}})");
}

}  // namespace
