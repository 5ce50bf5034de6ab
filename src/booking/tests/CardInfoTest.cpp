/*
 * Pins how a card answer from the service is turned into a CardInfo, how a card code is grouped
 * for display and which JSON values count as a set flag. Formatting, flags and unusable answers
 * are table-driven: a case struct feeds a parameterised suite, and a PrintTo overload describes
 * the row when it fails. JSON literals go through answerOf, so readCardInfo and isFlagSet see
 * values from the real parser rather than hand-built ones. The single tests at the end cover
 * answers that do yield a card and check the fields read from them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "booking/CardInfo.h"
#include "transport/JsonReader.h"

namespace {

using booking::CardInfo;
using booking::formatCardCode;
using booking::readCardInfo;

// Text that does not parse to an object ends up as an empty JsonObject, so callers need no check
// of their own. The isObject test has to come first because the result of asObject is
// dereferenced.
JsonObject answerOf(const char* json) {
    JsonValue parsed = JSON::parseJson(QString::fromUtf8(json));
    return parsed.isObject() ? *parsed.asObject() : JsonObject();
}

struct FormatCase {
    const char* code;
    const char* formatted;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. The quotes keep the row with the empty code visible in a failure message.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << '"' << c.code << '"';
}

class FormatCardCodeTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCardCodeTest, PutsABlankAfterEveryFourthCharacter) {
    EXPECT_EQ(formatCardCode(QString::fromUtf8(GetParam().code)),
              QString::fromUtf8(GetParam().formatted));
}

// The blank follows each complete group, even the last: 16 characters give four groups and a
// trailing blank, while "12345" gives "1234 5" and ends without one. Fewer than four characters
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, FormatCardCodeTest,
                         ::testing::Values(FormatCase{"1000000000000001", "1000 0000 0000 0001 "},
                                           FormatCase{"12345", "1234 5"}, FormatCase{"123", "123"},
                                           FormatCase{"", ""},
                                           FormatCase{"abcdefgh", "abcd efgh "}));

struct FlagCase {
    const char* json;
    bool set;
};

void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.json;
}

class FlagRule : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagRule, CountsOnlyTheNumberOneAndTheTextOne) {
    const JsonObject object = answerOf(GetParam().json);
    EXPECT_EQ(booking::isFlagSet(object.value(QStringLiteral("f"))), GetParam().set);
}

// Numbers count by value, so 1.0 is set just like 1, but 2 is not. The JSON boolean true is not
// set either, and a missing member must give false just as null does.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagRule,
    ::testing::Values(FlagCase{R"({"f":1})", true}, FlagCase{R"({"f":"1"})", true},
                      FlagCase{R"({"f":1.0})", true}, FlagCase{R"({"f":0})", false},
                      FlagCase{R"({"f":"0"})", false}, FlagCase{R"({"f":true})", false},
                      FlagCase{R"({"f":null})", false}, FlagCase{R"({})", false},
                      FlagCase{R"({"f":"ja"})", false}, FlagCase{R"({"f":2})", false}));

// The name is only printed, never used as a test name, so it may contain blanks.
struct UnusableCase {
    const char* name;
    const char* json;
};

void PrintTo(const UnusableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnusableAnswer : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableAnswer, GivesNoCard) {
    EXPECT_FALSE(readCardInfo(answerOf(GetParam().json)).has_value());
}

// Each row breaks one requirement. An active card needs both code and amount, so the row without a
// code still carries an amount, and the reverse. An inactive card of type "fix" needs a usable
// amount_base; null or an object there rejects the whole answer.
INSTANTIATE_TEST_SUITE_P(
    Table, UnusableAnswer,
    ::testing::Values(
        UnusableCase{"no data", R"({"status":"ok"})"},
        UnusableCase{"data null", R"({"status":"ok","data":null})"},
        UnusableCase{"data array", R"({"status":"ok","data":[1]})"},
        UnusableCase{"unknown state", R"({"status":"ok","data":{"state":"blocked","code":"1"}})"},
        UnusableCase{"state null", R"({"status":"ok","data":{"state":null}})"},
        UnusableCase{"no state", R"({"status":"ok","data":{"code":"1000000000000001"}})"},
        UnusableCase{"code null",
                     R"({"status":"ok","data":{"state":"active","code":null,"amount":"1"}})"},
        UnusableCase{"active without code", R"({"status":"ok","data":{"state":"active",)"
                                            R"("amount":"1.00"}})"},
        UnusableCase{"active amount null", R"({"status":"ok","data":{"state":"active",)"
                                           R"("code":"1000000000000002","amount":null}})"},
        UnusableCase{"active without amount", R"({"status":"ok","data":{"state":"active",)"
                                              R"("code":"1000000000000002"}})"},
        UnusableCase{"fixed amount_base null",
                     R"({"status":"ok","data":{"state":"inactive","type":"fix",)"
                     R"("code":"1000000000000001","amount_base":null}})"},
        UnusableCase{"fixed amount_base object",
                     R"({"status":"ok","data":{"state":"inactive","type":"fix",)"
                     R"("code":"1000000000000001","amount_base":{}}})"}));

// Flags arrive in mixed forms here: is_test as the text "true", is_perso as a number, is_vario as
// text. The code keeps the blanks it was sent with.
TEST(ReadCardInfo, ReadsAFixedVoucher) {
    const auto card = readCardInfo(
        answerOf(R"({"status":"ok","data":{"is_test":"true","is_perso":0,"is_vario":"0",)"
                 R"("state":"inactive","code":"1000 0000 0000 0001","type":"fix",)"
                 R"("amount_base":"25.00","amount":"0.00"}})"));
    // ASSERT rather than EXPECT, since the lines below dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(card.has_value());
    EXPECT_TRUE(card->isTest);
    EXPECT_TRUE(card->isFixedVoucher());
    EXPECT_FALSE(card->isVariableVoucher());
    EXPECT_EQ(card->code, QStringLiteral("1000 0000 0000 0001"));
    EXPECT_EQ(card->amountBase, QStringLiteral("25.00"));
}

// With type null the card is not a fixed one, so the missing amount_base does not make this
// inactive card unusable.
TEST(ReadCardInfo, NullInAMemberOnlyComparedIsNotAMatch) {
    const auto card = readCardInfo(answerOf(R"({"status":"ok","data":{"is_test":null,"type":null,)"
                                            R"("state":"inactive","code":"1000000000000006"}})"));
    ASSERT_TRUE(card.has_value());
    EXPECT_FALSE(card->isTest);
    EXPECT_FALSE(card->typeFix);
}

// The state "invalid" is accepted without code, type or amount, unlike "active", which is refused
// when either code or amount is missing.
TEST(ReadCardInfo, InvalidCardNeedsNothingElse) {
    const auto card = readCardInfo(answerOf(R"({"status":"ok","data":{"state":"invalid"}})"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->state, QStringLiteral("invalid"));
}

// Counterpart to the fixed voucher above, where the text "true" marks a test card: the JSON
// boolean does not, yet the card itself is still read.
TEST(ReadCardInfo, BooleanTestFlagIsNoTestCard) {
    const auto card =
        readCardInfo(answerOf(R"({"status":"ok","data":{"is_test":true,"state":"active",)"
                              R"("code":"1000000000000008","amount":"10.00"}})"));
    ASSERT_TRUE(card.has_value());
    EXPECT_FALSE(card->isTest);
}

}  // namespace
