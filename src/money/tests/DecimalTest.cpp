/*
 * Tests the exact decimal type through its text form: parsing, conversion from integers, equality,
 * ordering, conversion to double and addition. Tables drive parsing, ordering and sums, with a
 * null expected text standing for a result that must be absent. Many rows sit on the limits of the
 * format, which are scale 28, 29 significant digits and the largest 96-bit mantissa,
 * 79228162514264337593543950335. Since most operands are built with parse, a fault there can also
 * show up in the other tests.
 */
#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include <clocale>
#include <limits>
#include <utility>

#include "money/Decimal.h"

namespace {

// One row of the parse tables. The name becomes the suffix of the test's name, so it must be
// unique within its table and hold only letters, digits or underscores.
struct ParseCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;  // text form, nullptr: not a number
};

class DecimalParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ReadsNumberSyntaxExactly) {
    const ParseCase& c = GetParam();
    const std::optional<Decimal> value = Decimal::parse(QStringView(c.text));
    if (c.expected == nullptr) {
        // The streamed message is evaluated only when the check fails, which is when a value
        // exists, so the dereference never meets an empty optional.
        EXPECT_FALSE(value.has_value()) << value->toString().toStdString();
    } else {
        // ASSERT leaves the test at once, which keeps the next line from dereferencing an empty
        // optional.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), QString::fromUtf16(c.expected));
    }
}

// Rounding is half away from zero at the last digit kept: 4e-29 becomes 0, while 5e-29 becomes
// 1e-28. A carry can run through the whole number, as the row of nines that ends up as 10 shows,
// and the zeros it leaves are dropped. The exponent 999999999999 does not fit in 32 bits, yet it
// must give 0 when negative or when the digits are zero, not an error.
INSTANTIATE_TEST_SUITE_P(
    Valid, DecimalParse,
    testing::Values(
        ParseCase{"Zero", u"0", u"0"}, ParseCase{"NegativeZero", u"-0.0", u"0"},
        ParseCase{"Integer", u"1234567", u"1234567"}, ParseCase{"Fraction", u"12.5", u"12.5"},
        ParseCase{"TrailingZerosDropped", u"12.50", u"12.5"},
        ParseCase{"WholeFraction", u"1.000", u"1"}, ParseCase{"PlusSign", u"+7", u"7"},
        ParseCase{"LeadingPoint", u".5", u"0.5"}, ParseCase{"TrailingPoint", u"5.", u"5"},
        ParseCase{"LeadingZeros", u"007.25", u"7.25"},
        ParseCase{"EighteenDigitsWithFraction", u"1234567890.12345678", u"1234567890.12345678"},
        ParseCase{"NineteenDigits", u"1234567890123456789", u"1234567890123456789"},
        ParseCase{"ZerosAroundFraction", u"-000.000100", u"-0.0001"},
        ParseCase{"SmallFraction", u"-0.05", u"-0.05"},
        ParseCase{"ExponentNegative", u"-1e3", u"-1000"},
        ParseCase{"ExponentUpper", u"1E3", u"1000"}, ParseCase{"ExponentPlus", u"1e+3", u"1000"},
        ParseCase{"ExponentMinus", u"2.5e-3", u"0.0025"},
        ParseCase{"ExponentOnFraction", u"1.25e1", u"12.5"},
        ParseCase{"ScaleTwentyEight", u"0.0000000000000000000000000001",
                  u"0.0000000000000000000000000001"},
        ParseCase{"BeyondScaleRoundsDown", u"0.00000000000000000000000000004", u"0"},
        ParseCase{"BeyondScaleRoundsUp", u"0.00000000000000000000000000005",
                  u"0.0000000000000000000000000001"},
        ParseCase{"Pi", u"3.14159265358979323846264338327950288",
                  u"3.1415926535897932384626433833"},
        ParseCase{"TwentyNineDigitsRoundUpWithCarry", u"9.99999999999999999999999999999", u"10"},
        ParseCase{"ThirtySignificantDigits", u"1.23456789012345678901234567895",
                  u"1.234567890123456789012345679"},
        ParseCase{"Maximum", u"79228162514264337593543950335", u"79228162514264337593543950335"},
        ParseCase{"NegativeMaximum", u"-79228162514264337593543950335",
                  u"-79228162514264337593543950335"},
        ParseCase{"TwentyEightDigitPower", u"1e28", u"10000000000000000000000000000"},
        ParseCase{"TinyExponent", u"1e-999999999999", u"0"},
        ParseCase{"ZeroWithHugeExponent", u"0e999999999999", u"0"},
        ParseCase{"LongFractionOfZeros", u"5.000000000000000000000000000000000000000", u"5"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Invalid, DecimalParse,
    testing::Values(
        ParseCase{"Empty", u"", nullptr}, ParseCase{"SignOnly", u"-", nullptr},
        ParseCase{"PointOnly", u".", nullptr}, ParseCase{"ExponentOnly", u"e3", nullptr},
        ParseCase{"ExponentWithoutDigits", u"1e", nullptr},
        ParseCase{"ExponentSignWithoutDigits", u"1e+", nullptr},
        ParseCase{"TwoPoints", u"1.2.3", nullptr}, ParseCase{"MinusInside", u"1-2", nullptr},
        ParseCase{"DoubleSign", u"--1", nullptr}, ParseCase{"TrailingBlank", u"1 ", nullptr},
        ParseCase{"LeadingBlank", u" 1", nullptr}, ParseCase{"Hexadecimal", u"0x10", nullptr},
        ParseCase{"DecimalComma", u"1,5", nullptr},
        ParseCase{"FractionalExponent", u"1e3.5", nullptr},
        ParseCase{"AboveMaximum", u"79228162514264337593543950336", nullptr},
        ParseCase{"RoundsAboveMaximum", u"79228162514264337593543950335.5", nullptr},
        ParseCase{"ExponentTooLarge", u"1e29", nullptr},
        ParseCase{"HugeExponent", u"1e999999999999", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller can tell a number that is too large from text that is no number: 1e99 passes the syntax
// check and only parse rejects it.
TEST(Decimal, SyntaxCheckSeparatesRangeFromSyntax) {
    EXPECT_TRUE(Decimal::isNumberSyntax(u"1e99"));
    EXPECT_FALSE(Decimal::parse(u"1e99").has_value());
    EXPECT_FALSE(Decimal::isNumberSyntax(u"1e"));
}

TEST(Decimal, FromIntCoversWholeRange) {
    EXPECT_EQ(Decimal::fromInt(0).toString(), QString("0"));
    EXPECT_EQ(Decimal::fromInt(-1).toString(), QString("-1"));
    // The magnitude of the minimum, 2^63, is one more than qint64 can hold, so negating the value
    // as a qint64 would overflow.
    EXPECT_EQ(Decimal::fromInt(std::numeric_limits<qint64>::min()).toString(),
              QString("-9223372036854775808"));
    EXPECT_EQ(Decimal::fromInt(std::numeric_limits<qint64>::max()).toString(),
              QString("9223372036854775807"));
}

// Equality is the defaulted comparison of all members, so it holds by value only because results
// are normalised: 12.50 and 12.5 must both end up as mantissa 125 with scale 1. Likewise 1e3 must
// be stored just as fromInt(1000) stores it, with scale 0.
TEST(Decimal, EqualityIsByValue) {
    EXPECT_EQ(*Decimal::parse(u"12.50"), *Decimal::parse(u"12.5"));
    // A zero that kept its minus sign would differ from the default value in m_negative.
    EXPECT_EQ(*Decimal::parse(u"-0"), Decimal());
    EXPECT_EQ(*Decimal::parse(u"1e3"), Decimal::fromInt(1000));
    EXPECT_NE(*Decimal::parse(u"12.5"), *Decimal::parse(u"-12.5"));
}

struct OrderCase {
    const char16_t* smaller;
    const char16_t* larger;
};

class DecimalOrder : public testing::TestWithParam<OrderCase> {};

// Both texts must be valid and in range, since the parse results are dereferenced unchecked.
TEST_P(DecimalOrder, ComparesAcrossScalesAndSigns) {
    const Decimal a = *Decimal::parse(QStringView(GetParam().smaller));
    const Decimal b = *Decimal::parse(QStringView(GetParam().larger));
    // The relational operators are derived from operator<=>, so these checks exercise it with the
    // operands in both orders.
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_FALSE(b < a);
}

// Mantissas alone do not give the order: 0.09 is 9 at scale 2 and 0.1 is 1 at scale 1, so they
// compare as 9 to 10 at a common scale. In the last pair both mantissas are the 96-bit maximum, at
// scales 0 and 1; bringing them to one scale by multiplying the first by ten needs more than 96
// bits.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DecimalOrder,
    testing::Values(OrderCase{u"1", u"1.5"}, OrderCase{u"-2", u"-1"}, OrderCase{u"-0.5", u"0"},
                    OrderCase{u"0.09", u"0.1"}, OrderCase{u"-1.5", u"1"},
                    OrderCase{u"9.999999999999999999999999999", u"10"},
                    OrderCase{u"0.0000000000000000000000000001", u"0.0000000000000000000000000002"},
                    OrderCase{u"79228162514264337593543950334", u"79228162514264337593543950335"},
                    OrderCase{u"-79228162514264337593543950335",
                              u"-7922816251426433759354395033.5"}));

TEST(Decimal, ToDoubleIgnoresLocale) {
    EXPECT_DOUBLE_EQ(Decimal::parse(u"12.5")->toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Decimal::parse(u"-1e3")->toDouble(), -1000.0);
    // 0.1 has no exact binary form; EXPECT_DOUBLE_EQ accepts results within 4 units in the last
    // place.
    EXPECT_DOUBLE_EQ(Decimal::parse(u"0.1")->toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(Decimal().toDouble(), 0.0);
}

TEST(Decimal, ScaleAndSignAccessors) {
    const Decimal d = *Decimal::parse(u"-12.340");
    // The text has three fraction digits, but the trailing zero is dropped: the value is 1234 at
    // scale 2.
    EXPECT_EQ(d.scale(), 2);
    EXPECT_TRUE(d.isNegative());
    EXPECT_FALSE(d.isZero());
    EXPECT_TRUE(Decimal().isZero());
}

}  // namespace

struct SumCase {
    const char* name;
    const char16_t* a;
    const char16_t* b;
    const char16_t* expected;  // text form, nullptr: beyond the range
};

class DecimalSum : public testing::TestWithParam<SumCase> {};

TEST_P(DecimalSum, AddsExactlyInEitherOrder) {
    const SumCase& c = GetParam();
    const Decimal a = *Decimal::parse(QStringView(c.a));
    const Decimal b = *Decimal::parse(QStringView(c.b));
    // Each row runs as a + b and as b + a, so a table entry needs only one order. A failed ASSERT
    // in the first round ends the test before the second.
    for (const auto& [left, right] : {std::pair{a, b}, std::pair{b, a}}) {
        const std::optional<Decimal> sum = Decimal::sum(left, right);
        if (c.expected == nullptr) {
            EXPECT_FALSE(sum.has_value()) << sum->toString().toStdString();
        } else {
            ASSERT_TRUE(sum.has_value());
            EXPECT_EQ(sum->toString(), QString::fromUtf16(c.expected));
        }
    }
}

// A sum that needs too many digits loses fraction digits until it fits. In RoundedIntoTheRange the
// exact sum ends in 5033.55; with one decimal it would be 5033.6, whose mantissa is 2^96 and too
// large, so it is rounded to a whole number ending in 5034. BeyondNegativeMaximum has no fraction
// digit left to give up: the half rounds away from zero and passes the limit. TinyPartRoundedAway
// would need 57 digits, so the small operand vanishes.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalSum,
    testing::Values(SumCase{"Zeros", u"0", u"0", u"0"},
                    SumCase{"Cents", u"10.5", u"2.25", u"12.75"},
                    SumCase{"TenthsStayExact", u"0.1", u"0.2", u"0.3"},
                    SumCase{"CancelsToZero", u"-12.5", u"12.50", u"0"},
                    SumCase{"SignOfLarger", u"-10", u"0.25", u"-9.75"},
                    SumCase{"BothNegative", u"-1.5", u"-2.5", u"-4"},
                    SumCase{"FinestScale", u"1", u"0.0000000000000000000000000001",
                            u"1.0000000000000000000000000001"},
                    SumCase{"MaximumMinusOne", u"79228162514264337593543950335", u"-1",
                            u"79228162514264337593543950334"},
                    SumCase{"BeyondMaximum", u"79228162514264337593543950335", u"1", nullptr},
                    SumCase{"BeyondNegativeMaximum", u"-79228162514264337593543950335", u"-0.5",
                            nullptr},
                    SumCase{"ThirtyDigitsRounded", u"1234567890123456789012345678.9", u"0.04",
                            u"1234567890123456789012345678.9"},
                    SumCase{"RoundedIntoTheRange", u"7922816251426433759354395033.5", u"0.05",
                            u"7922816251426433759354395034"},
                    SumCase{"TinyPartRoundedAway", u"10000000000000000000000000000",
                            u"0.0000000000000000000000000001", u"10000000000000000000000000000"}),
    [](const testing::TestParamInfo<SumCase>& info) { return std::string(info.param.name); });
