/*
 * Table-driven tests for three text conversions of money amounts: cents digits to display text,
 * service text to display text, and display text back to an exact amount. Each table row becomes
 * its own test: the parameterised fixture hands it to the test body, which converts the input and
 * compares the result with the expected text. The rows share no state, so a new rule is covered by
 * adding a row.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "money/AmountText.h"

namespace {

using money::centsToDisplayText;
using money::displayTextToAmount;
using money::serviceAmountToDisplayText;

struct TextCase {
    const char* input;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TextCase. With it a failing row is shown by its texts instead of as raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << '"' << c.input << "\" -> \"" << c.expected << '"';
}

class CentsToDisplayText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CentsToDisplayText, WritesTwoDecimalsWithComma) {
    EXPECT_EQ(money::centsToDisplayText(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// The last two digits are the cents, padded when there are fewer: "1" gives "0,01". Leading zeros
// drop out, so "0001250" reads as "12,50", and thousands get no grouping mark.
INSTANTIATE_TEST_SUITE_P(Table, CentsToDisplayText,
                         ::testing::Values(TextCase{"", "0,00"}, TextCase{"0", "0,00"},
                                           TextCase{"000", "0,00"}, TextCase{"1", "0,01"},
                                           TextCase{"12", "0,12"}, TextCase{"125", "1,25"},
                                           TextCase{"1250", "12,50"}, TextCase{"0001250", "12,50"},
                                           TextCase{"123450", "1234,50"},
                                           // Longer than any machine integer: still exact.
                                           TextCase{"123456789012345678901234567890",
                                                    "1234567890123456789012345678,90"}));

class ServiceAmountToDisplayText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ServiceAmountToDisplayText, ReplacesEveryPointAndNothingElse) {
    EXPECT_EQ(money::serviceAmountToDisplayText(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// The text is not read as a number: "25" gains no decimals, and "1.234.5" becomes "1,234,5"
// although it is no valid amount.
INSTANTIATE_TEST_SUITE_P(Table, ServiceAmountToDisplayText,
                         ::testing::Values(TextCase{"25.00", "25,00"}, TextCase{"25", "25"},
                                           TextCase{"12.5", "12,5"}, TextCase{"-5.00", "-5,00"},
                                           TextCase{"1.234.5", "1,234,5"}, TextCase{"", ""},
                                           TextCase{"25,00", "25,00"}));

struct NumberCase {
    const char* input;
    const char* expected;  // the amount's plain text form
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.input << "\" -> " << c.expected;
}

class DisplayTextToAmount : public ::testing::TestWithParam<NumberCase> {};

// The input is decoded as UTF-8 because one row holds a euro sign; the expected texts are plain
// ASCII.
TEST_P(DisplayTextToAmount, ReadsTheLeadingNumberExactly) {
    EXPECT_EQ(money::displayTextToAmount(QString::fromUtf8(GetParam().input)).toString(),
              QString::fromLatin1(GetParam().expected));
}

// Reading stops at the first character that cannot continue the number: "1,2,3" gives 1.2, and an
// exponent without digits, as in "5e+", is dropped. Blanks, tabs and line breaks are skipped even
// between digits, so " 1 2,5 0" reads as 12,50. "D" marks an exponent like "e": "2D2" is 200.
// Without a leading number the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTextToAmount,
    ::testing::Values(NumberCase{"12,50", "12.5"}, NumberCase{"12.50", "12.5"},
                      NumberCase{"0,00", "0"}, NumberCase{"", "0"}, NumberCase{"abc", "0"},
                      NumberCase{"1234,50", "1234.5"}, NumberCase{"-5,00", "-5"},
                      NumberCase{"+7,5", "7.5"}, NumberCase{",5", "0.5"}, NumberCase{"5,", "5"},
                      NumberCase{"5,e2", "500"}, NumberCase{"12,50 Euro", "12.5"},
                      NumberCase{" 1 2,5 0", "12.5"}, NumberCase{"\t3\n4", "34"},
                      NumberCase{"1,2,3", "1.2"}, NumberCase{"1e3", "1000"},
                      NumberCase{"2D2", "200"}, NumberCase{"5e", "5"}, NumberCase{"5e+", "5"},
                      NumberCase{"-", "0"}, NumberCase{"Euro 12", "0"}, NumberCase{"12€", "12"},
                      // Cents stay exact where a binary fraction would not.
                      NumberCase{"0,10", "0.1"}, NumberCase{"9999999,99", "9999999.99"},
                      NumberCase{"12345678901234567,89", "12345678901234567.89"},
                      // Out of range reads as 0 instead of failing.
                      NumberCase{"1e999", "0"}));

}  // namespace
