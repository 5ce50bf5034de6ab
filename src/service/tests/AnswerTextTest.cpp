// Reading an answer's status, message and data members, whatever kind of value the service
// put there.

#include <gtest/gtest.h>

#include "service/AnswerText.h"
#include "transport/JsonReader.h"

namespace {

struct AnswerCase {
    const char* name;
    const char* json;
    bool ok;
    const char* message;
    const char* code;  // data member "code"
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class AnswerText : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerText, ReadsEachMemberAsText) {
    const AnswerCase& c = GetParam();
    const JsonValue parsed = JSON::parseJson(QString::fromUtf8(c.json));
    ASSERT_NE(parsed.asObject(), nullptr) << c.json;
    const JsonObject& answer = *parsed.asObject();
    EXPECT_EQ(service::statusIsOk(answer), c.ok);
    EXPECT_EQ(service::messageText(answer), QString::fromUtf8(c.message));
    EXPECT_EQ(service::dataText(answer, QStringLiteral("code")), QString::fromUtf8(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerText,
    ::testing::Values(
        AnswerCase{"Complete", R"({"status":"ok","message":"Gut","data":{"code":"R-1"}})", true,
                   "Gut", "R-1"},
        AnswerCase{"StatusInCapitals", R"({"status":"OK"})", false, "", ""},
        AnswerCase{"StatusNull", R"({"status":null,"message":null})", false, "", ""},
        AnswerCase{"StatusAsNumber", R"({"status":1,"message":12.5})", false, "12.5", ""},
        AnswerCase{"MessageAsObject", R"({"status":"ERROR","message":{"a":"b"}})", false, "", ""},
        AnswerCase{"MessageAsArray", R"({"status":"ERROR","message":["x"]})", false, "", ""},
        AnswerCase{"DataNotAnObject", R"({"status":"ok","data":"R-1"})", true, "", ""},
        AnswerCase{"CodeAsNumber", R"({"status":"ok","data":{"code":4711}})", true, "", "4711"},
        AnswerCase{"CodeNull", R"({"status":"ok","data":{"code":null}})", true, "", ""},
        AnswerCase{"Empty", R"({})", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A member's text form tells an empty text from a value without one.
TEST(AnswerTextForm, IsNoneForNullObjectsAndArrays) {
    const JsonValue parsed = JSON::parseJson(
        QStringLiteral(R"({"text":"","number":0,"flag":true,"null":null,"object":{},"array":[]})"));
    const JsonObject& values = *parsed.asObject();
    EXPECT_EQ(service::textForm(values.value(QStringLiteral("text"))), QString());
    EXPECT_EQ(service::textForm(values.value(QStringLiteral("number"))), QStringLiteral("0"));
    EXPECT_EQ(service::textForm(values.value(QStringLiteral("flag"))), QStringLiteral("True"));
    EXPECT_EQ(service::textForm(values.value(QStringLiteral("missing"))), QString());
    for (const char* none : {"null", "object", "array"}) {
        EXPECT_EQ(service::textForm(values.value(QString::fromLatin1(none))), std::nullopt) << none;
        EXPECT_EQ(service::textOf(values.value(QString::fromLatin1(none))), QString()) << none;
    }
}

}  // namespace
