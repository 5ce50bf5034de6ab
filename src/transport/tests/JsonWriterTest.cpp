/*
 * Checks the text that the JSON writer produces, down to the single character. A table of small
 * trees covers each kind of value and how they nest, the escape function is compared with a second
 * set of rules for all 16-bit code units, and a round trip through the reader shows that writing
 * loses nothing. Small helpers build the objects, arrays and decimals that the table needs. One
 * test changes the process-wide locale and has to put it back for those that follow.
 */
#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include <QLocale>
#include <clocale>

#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

namespace {

struct WriteCase {
    const char* name;
    JsonValue value;
    QString expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter.
// Without it, the struct would be printed as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(JsonWrite, WritesWithoutWhiteSpace) {
    EXPECT_EQ(JSON::writeJson(GetParam().value), GetParam().expected);
}

// Members go in as listed, so the order in the braces is the order in the written text. The
// elements of an initializer_list are const, so the values are copied, not moved. A repeated key
// keeps its first value, since add refuses the second.
JsonObject objectOf(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    JsonObject o;
    for (const auto& [key, value] : members) {
        o.add(QString::fromUtf8(key), value);
    }
    return o;
}

JsonArray arrayOf(std::initializer_list<JsonValue> items) {
    JsonArray a;
    for (const auto& item : items) {
        a.append(item);
    }
    return a;
}

// The text must be a valid decimal, as the parse result is dereferenced straight away.
Decimal number(const char16_t* text) {
    return *Decimal::parse(QStringView(text));
}

// Text values are escaped down to ASCII, with the slash escaped too, while keys go out exactly as
// stored. Unset writes nothing at all but keeps its place, so the array of 1, Unset and 2 becomes
// [1,,2]. Numbers lose trailing zeros: 12.50 is written as 12.5.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonWrite,
    testing::Values(
        WriteCase{"Unset", JsonValue(), ""}, WriteCase{"Null", JsonValue::null(), "null"},
        WriteCase{"True", JsonValue(true), "true"}, WriteCase{"False", JsonValue(false), "false"},
        WriteCase{"NegativeFraction", JsonValue(number(u"-3.5")), "-3.5"},
        WriteCase{"NoGrouping", JsonValue(1234567), "1234567"},
        WriteCase{"TrailingZerosGone", JsonValue(number(u"12.50")), "12.5"},
        WriteCase{"SmallFraction", JsonValue(number(u"0.05")), "0.05"},
        WriteCase{"EmptyText", JsonValue(""), "\"\""},
        WriteCase{"QuoteBackslashTab", JsonValue("\"\\\t"), "\"\\\"\\\\\\t\""},
        WriteCase{"Umlaut", JsonValue("Müller"), "\"M\\u00FCller\""},
        WriteCase{"Euro", JsonValue("€"), "\"\\u20AC\""},
        WriteCase{"EmptyObject", JsonValue(JsonObject()), "{}"},
        WriteCase{"EmptyArray", JsonValue(JsonArray()), "[]"},
        WriteCase{"MembersInOrder", objectOf({{"a", 1}, {"b", "x/y"}}),
                  "{\"a\":1,\"b\":\"x\\/y\"}"},
        WriteCase{"NeverSorted", objectOf({{"z", 1}, {"a", 2}}), "{\"z\":1,\"a\":2}"},
        WriteCase{"ArrayMember", objectOf({{"list", arrayOf({true, JsonValue::null(), 0})}}),
                  "{\"list\":[true,null,0]}"},
        WriteCase{"KeyWrittenUnescaped", objectOf({{"a\"b", 1}}), "{\"a\"b\":1}"},
        WriteCase{"KeyKeepsControlAndNonAscii", objectOf({{"ä\n/", 1}}),
                  QString::fromUtf8("{\"ä\n/\":1}")},
        WriteCase{"UnsetMember", objectOf({{"a", JsonValue()}, {"b", 2}}), "{\"a\":,\"b\":2}"},
        WriteCase{"UnsetElement", arrayOf({1, JsonValue(), 2}), "[1,,2]"},
        WriteCase{"Nested",
                  objectOf({{"data", objectOf({{"card", arrayOf({arrayOf({}), objectOf({})})}})}}),
                  "{\"data\":{\"card\":[[],{}]}}"}),
    [](const auto& info) { return std::string(info.param.name); });

// The escape of every 16-bit code unit, against the rules written out independently.
TEST(JsonEscape, EveryCodeUnit) {
    // The counter is an int because a 16-bit one would wrap after 0xFFFF and the loop would never
    // end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        const QString text(1, QChar(char16_t(code)));
        QString expected;
        switch (code) {
            case 0x22:
                expected = "\\\"";
                break;
            case 0x5C:
                expected = "\\\\";
                break;
            case 0x2F:
                expected = "\\/";
                break;
            case 0x08:
                expected = "\\b";
                break;
            case 0x0C:
                expected = "\\f";
                break;
            case 0x0A:
                expected = "\\n";
                break;
            case 0x0D:
                expected = "\\r";
                break;
            case 0x09:
                expected = "\\t";
                break;
            default:
                expected = (code >= 0x20 && code <= 0x7E) ? text
                                                          : QString("\\u%1")
                                                                .arg(code, 4, 16, QChar(u'0'))
                                                                .toUpper()
                                                                .replace("\\U", "\\u");
        }
        ASSERT_EQ(JSON::escapeJsonText(text), expected) << "code " << code;
    }
}

TEST(JsonEscape, ExamplesAndSurrogatePairs) {
    // The string holds one null character and is not empty, so the escape must go by length and
    // not stop at a zero.
    EXPECT_EQ(JSON::escapeJsonText(QString(QChar(0x00))), QString("\\u0000"));
    EXPECT_EQ(JSON::escapeJsonText(QString(QChar(0x7F))), QString("\\u007F"));
    EXPECT_EQ(JSON::escapeJsonText(QString(QChar(0x01))), QString("\\u0001"));
    EXPECT_EQ(JSON::escapeJsonText(QString(QChar(0xFFFD))), QString("\\uFFFD"));
    // These four UTF-8 bytes are one character, U+1F600, which QString stores as two code units.
    // Each half gets its own escape.
    EXPECT_EQ(JSON::escapeJsonText(QString::fromUtf8("\xF0\x9F\x98\x80")),
              QString("\\uD83D\\uDE00"));
    EXPECT_EQ(JSON::escapeJsonText("a/b c"), QString("a\\/b c"));
    EXPECT_EQ(JSON::escapeJsonText(""), QString(""));
}

TEST(JsonEscape, LongTextKeepsEveryCharacter) {
    QString text;
    QString expected;
    for (int i = 0; i < 30000; ++i) {
        // Every 40th character is a line break, 750 in all, so the result grows from 30000 to
        // 30750 characters and escapes are spread throughout the text.
        text += (i % 40 == 39) ? QChar(u'\n') : QChar(u'a' + i % 26);
        expected += (i % 40 == 39) ? QString("\\n") : QString(QChar(u'a' + i % 26));
    }
    EXPECT_EQ(JSON::escapeJsonText(text), expected);
}

// The point stays the decimal separator whatever the process's locale says.
TEST(JsonWriterLocale, NumbersIgnoreGermanLocale) {
    // A default-constructed QLocale takes on the current default, which is kept here to be
    // restored below.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Gives null and changes nothing if the system lacks this locale. The test then rests on the
    // Qt default alone, and the C locale needs no reset.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QString written = JSON::writeJson(JsonValue(*Decimal::parse(u"-3.5")));
    const JsonValue read = JSON::parseJson("{\"a\":12.5}");
    QLocale::setDefault(previous);
    if (cLocale != nullptr) {
        std::setlocale(LC_NUMERIC, "C");
    }
    // Both results were made while the German settings were active; a locale-aware conversion
    // would have written -3,5.
    EXPECT_EQ(written, QString("-3.5"));
    EXPECT_EQ(read.asObject()->value("a").toText(), QString("12.5"));
}

// The input has raw umlauts that the writer escapes, so the first text and the written one differ
// and the trees are compared instead. The second writing must match the first exactly, which shows
// that the written form is stable.
TEST(JsonWriter, ReadingWrittenTextGivesSameTree) {
    const QString text = QString::fromUtf8(
        R"({"status":"ok","data":{"name":"Bäckerei Süß","amount":-12.5,"ok":true,)"
        R"("none":null,"list":[1,"a\/b",{"x":[]}],"quote":"\"\\\n\u0001"}})");
    const JsonValue first = JSON::parseJson(text);
    // Stops the test here if parsing reported an error, so that a broken tree is not written and
    // compared. The call takes no argument and is therefore made right after the parse it
    // concerns.
    ASSERT_EQ(JSON::parseErrors(), QString());
    const QString written = JSON::writeJson(first);
    const JsonValue second = JSON::parseJson(written);
    ASSERT_EQ(JSON::parseErrors(), QString());
    EXPECT_EQ(second, first);
    EXPECT_EQ(JSON::writeJson(second), written);
}

}  // namespace
