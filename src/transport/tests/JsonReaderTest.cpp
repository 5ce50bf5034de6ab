/*
 * Runs the JSON reader on short and very long inputs and checks what it returns, what it reports
 * and how far it advances. Tables of named cases feed parameterised tests, which parse the input,
 * write the tree back out and compare that with the expected text. The error text stays readable
 * through parseErrors() until the next parseJson() empties it, so a test must look at it before
 * parsing again. Positions in error lines and in the reading routines count UTF-16 units from 1,
 * while Qt string offsets count from 0, hence the conversions by one.
 */
#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"

namespace {

// One read: the input, the tree it gives (in the writer's form) and the exact error text.
struct ReadCase {
    const char* name;
    // fromUtf16 without a length reads up to the terminating zero, so an input cannot hold a raw
    // U+0000.
    const char16_t* input;
    const char16_t* written;
    // Lines end in \r\n, except "Invalid JSON", which stands alone without a line end. An empty
    // text expects a read without errors.
    const char16_t* errors;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ReadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonParse : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonParse, GivesTreeAndErrorText) {
    const ReadCase& c = GetParam();
    const JsonValue value = JSON::parseJson(QString::fromUtf16(c.input));
    // EXPECT rather than ASSERT lets a failing case show both the wrong error text and the wrong
    // tree.
    EXPECT_EQ(JSON::parseErrors(), QString::fromUtf16(c.errors));
    EXPECT_EQ(JSON::writeJson(value), QString::fromUtf16(c.written));
}

// The name becomes part of the test's full name, so names must be unique within a suite and
// consist of letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<ReadCase>& info) {
    return info.param.name;
}

// An object or array is required at the top: `123` and `"abc"` give an unset value, written as
// empty text. Reading ends with the first complete value, so `[1]]]}{` yields `[1]` and no error
// for what follows.
INSTANTIATE_TEST_SUITE_P(
    TopLevel, JsonParse,
    testing::Values(ReadCase{"Empty", u"", u"", u"Invalid JSON"},
                    ReadCase{"OnlyBlanks", u" \t\r\n ", u"", u"Invalid JSON"},
                    ReadCase{"OnlyComment", u"// x\n/* y */", u"", u"Invalid JSON"},
                    ReadCase{"Number", u"123", u"", u"Invalid JSON"},
                    ReadCase{"QuotedText", u"\"abc\"", u"", u"Invalid JSON"},
                    ReadCase{"EmptyObject", u"{}", u"{}", u""},
                    ReadCase{"EmptyArray", u"[]", u"[]", u""},
                    ReadCase{"ParenthesesAreFiller", u"  ( {\"a\":1} )", u"{\"a\":1}", u""},
                    ReadCase{"TrailingTextIgnored", u"{\"a\":1}xyz", u"{\"a\":1}", u""},
                    ReadCase{"TrailingGarbageIgnored", u"[1]]]}{", u"[1]", u""},
                    ReadCase{"BlockAndLineComments", u"/* note */ {\"a\":1} // end", u"{\"a\":1}",
                             u""},
                    ReadCase{"LineCommentBeforeValue", u"// note\n{\"a\":1}", u"{\"a\":1}", u""},
                    ReadCase{"CommentsBetweenMembers", u"{\"a\":1, // one\r\n \"b\" /* two */ : 2}",
                             u"{\"a\":1,\"b\":2}", u""}),
    caseName);

// A duplicate key ends its object, but the enclosing array reads on from where the object stopped.
// In `[{"a":1,"a":2,"b":3},4]` that is the comma at position 14, so `"b"` becomes a text element
// of the array. The colon at 18 is then tried as a further element, because commas are optional,
// and fails as a number. Numbers are written by value, which turns 12.50 into 12.5 and -1e3 into
// -1000.
INSTANTIATE_TEST_SUITE_P(
    Members, JsonParse,
    testing::Values(
        ReadCase{"SingleQuotes", u"{'a':'x\"y'}", u"{\"a\":\"x\\\"y\"}", u""},
        ReadCase{"DoubleQuotesHoldSingle", u"{\"a\":\"it's\"}", u"{\"a\":\"it's\"}", u""},
        ReadCase{"UnquotedKey", u"{a:1}", u"{\"a\":1}", u""},
        ReadCase{"BlanksDroppedFromKey", u"{\"first name\":\"x\"}", u"{\"firstname\":\"x\"}", u""},
        ReadCase{"BlanksDroppedFromUnquotedKey", u"{ first\tname : 1}", u"{\"firstname\":1}", u""},
        ReadCase{"ColonInsideQuotedKey", u"{\"a:b\":1}", u"{\"a:b\":1}", u""},
        ReadCase{"NoCommaNeeded", u"{\"a\":1 \"b\":2}", u"{\"a\":1,\"b\":2}", u""},
        ReadCase{"KeysDifferByCase", u"{\"Status\":\"x\",\"status\":\"y\"}",
                 u"{\"Status\":\"x\",\"status\":\"y\"}", u""},
        ReadCase{"EmptyKeyQuotedThenUnquoted", u"{\"\":1,:2}", u"{\"\":1}", u"Duplicate key: \r\n"},
        ReadCase{"DuplicateKeyFirstStays", u"{\"a\":1,\"a\":2}", u"{\"a\":1}",
                 u"Duplicate key: a\r\n"},
        ReadCase{"DuplicateKeyEndsObjectOnly", u"[{\"a\":1,\"a\":2,\"b\":3},4]",
                 u"[{\"a\":1},\"b\"]",
                 u"Duplicate key: a\r\nInvalid number at position 18: :3},4]\r\n"},
        ReadCase{"MixedValues", u"[1,[2,3],\"x\",true,null]", u"[1,[2,3],\"x\",true,null]", u""},
        ReadCase{"NestedObjects", u"{\"data\":{\"card\":{\"balance\":12.50}},\"status\":\"ok\"}",
                 u"{\"data\":{\"card\":{\"balance\":12.5}},\"status\":\"ok\"}", u""},
        ReadCase{"Fraction", u"{\"a\":12.5}", u"{\"a\":12.5}", u""},
        ReadCase{"Exponent", u"{\"a\":-1e3}", u"{\"a\":-1000}", u""},
        ReadCase{"FalseAndNull", u"{\"a\":false,\"b\":null}", u"{\"a\":false,\"b\":null}", u""}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonParse,
    testing::Values(
        ReadCase{"EscapesOfTable", u"[\"\\\"\\\\\\/\\'\\b\\f\\n\\r\\t\"]",
                 u"[\"\\\"\\\\\\/'\\b\\f\\n\\r\\t\"]", u""},
        ReadCase{"UnicodeEscapeAndUnknownEscape", u"{\"a\":\"\\u00e4\\/\\q\"}",
                 u"{\"a\":\"\\u00E4\\/q\"}", u""},
        ReadCase{"UpperCaseHex", u"[\"\\u20AC\"]", u"[\"\\u20AC\"]", u""},
        ReadCase{"HexRunStopsAtNonDigit", u"[\"\\u12Z4x\"]", u"[\"\\u0012x\"]", u""},
        ReadCase{"NoHexDigitsGiveZero", u"[\"\\uZZZZx\"]", u"[\"\\u0000x\"]", u""},
        ReadCase{"SurrogatePairInOrder", u"[\"\\uD83D\\uDE00\"]", u"[\"\\uD83D\\uDE00\"]", u""},
        ReadCase{"RawCharactersKept", u"[\"Grüße\t€\"]", u"[\"Gr\\u00FC\\u00DFe\\t\\u20AC\"]", u""},
        ReadCase{"UnicodeEscapeSwallowsQuote", u"[\"\\u41\",1]", u"[\"A1]\"]",
                 u"Missing ']': [\"\\u41\",1]\r\n"},
        ReadCase{"UnterminatedTextInArray", u"[\"abc", u"[\"abc\"]", u"Missing ']': [\"abc\r\n"},
        ReadCase{"UnterminatedEmptyText", u"[\"", u"[\"\"]", u"Missing ']': [\"\r\n"},
        ReadCase{"BackslashAtEnd", u"[\"abc\\", u"[\"abc\"]", u"Missing ']': [\"abc\\\r\n"},
        ReadCase{"EmptyTexts", u"{'a':'',\"b\":\"\"}", u"{\"a\":\"\",\"b\":\"\"}", u""}),
    caseName);

// A bad literal in an object leaves the position where it was, so its characters become the next
// key: in `{"a":tru}` the value is false, then `tru}` is read as a key with no value. A bad number
// ends its object or array instead. Number errors name the key inside an object and quote up to
// twenty characters inside an array. For `[1-2,"abc...` the position is 2, where the number
// starts, but the excerpt begins at the comma, after the run of number characters. In `[[x],2]`
// the outer array tries the same x again, hence two equal lines.
INSTANTIATE_TEST_SUITE_P(
    Errors, JsonParse,
    testing::Values(
        ReadCase{"BadBooleanInObject", u"{\"a\":tru}", u"{\"a\":false,\"tru}\":}",
                 u"Invalid Boolean at position 6 : tru}\r\nMissing '}': {\"a\":tru}\r\n"},
        ReadCase{"TrailingCommaInObject", u"{\"a\":1,}", u"{\"a\":1,\"}\":}",
                 u"Missing '}': {\"a\":1,}\r\n"},
        // After a comma a member is read even at the end: an empty key with an unset value.
        ReadCase{"CommaAtEndReadsAnEmptyKey", u"{\"a\":1,", u"{\"a\":1,\"\":}",
                 u"Missing '}': {\"a\":1,\r\n"},
        ReadCase{"CommaAtEndAfterEmptyKeyIsADuplicate", u"{\"\":1,", u"{\"\":1}",
                 u"Duplicate key: \r\n"},
        ReadCase{"CommaAndFillerAtEndOfInnerObject", u"{\"a\":{\"\":-1,(", u"{\"a\":{\"\":-1}}",
                 u"Duplicate key: \r\nMissing '}': {\"a\":{\"\":-1,(\r\n"},
        ReadCase{"NoColonAfterQuotedKey", u"{\"a\" 1}", u"{\"a\":1}",
                 u"Invalid Key at position 6 : a\r\n"},
        ReadCase{"QuotedKeyAtEnd", u"{\"ab\"", u"{\"ab\":}",
                 u"Invalid Key at position 6 : ab\r\nMissing '}': {\"ab\"\r\n"},
        ReadCase{"UnquotedKeyAtEnd", u"{\"ab", u"{\"ab\":}", u"Missing '}': {\"ab\r\n"},
        ReadCase{"EscapedQuoteInKeyStillCloses", u"{\"a\\\"b\":1}", u"{}",
                 u"Invalid Key at position 6 : a\\\r\nInvalid number at position 6: a\\\r\n"},
        ReadCase{"MissingBraceShowsLastTwenty", u"{\"message\":\"Karte nicht gefunden\"",
                 u"{\"message\":\"Karte nicht gefunden\"}",
                 u"Missing '}': arte nicht gefunden\"\r\n"},
        ReadCase{"NumberAtEndIsUnset", u"{\"a\":12", u"{\"a\":}", u"Missing '}': {\"a\":12\r\n"},
        ReadCase{"BadNumberInObject", u"{\"a\":x}", u"{}", u"Invalid number at position 6: a\r\n"},
        ReadCase{"NumberOutOfRange", u"{\"b\":2,\"a\":1e99}", u"{\"b\":2}",
                 u"Number out of range at position 12: a\r\n"},
        ReadCase{"CapitalLiteralIsANumber", u"[True]", u"[]",
                 u"Invalid number at position 2: True]\r\n"},
        ReadCase{"BadNumberInArray", u"[1,x,2]", u"[1]", u"Invalid number at position 4: x,2]\r\n"},
        ReadCase{"BadNumberShowsNextTwenty", u"[1-2,\"abcdefghijklmnopqrstuvwxyz\"]", u"[]",
                 u"Invalid number at position 2: ,\"abcdefghijklmnopqr\r\n"},
        ReadCase{"TrailingCommaInArray", u"[1,]", u"[1]", u"Invalid number at position 4: ]\r\n"},
        ReadCase{"EnclosingArrayCarriesOnAfterInnerFailure", u"[[x],2]", u"[[]]",
                 u"Invalid number at position 3: x],2]\r\nInvalid number at position 3: x],2]\r\n"},
        ReadCase{"MissingBracketTwice", u"[[1", u"[[]]",
                 u"Missing ']': [[1\r\nMissing ']': [[1\r\n"},
        ReadCase{"MissingBracketShowsLastTwenty", u"[\"abcdefghijklmnopqrstuvwxyz\"",
                 u"[\"abcdefghijklmnopqrstuvwxyz\"]", u"Missing ']': hijklmnopqrstuvwxyz\"\r\n"},
        ReadCase{"PositionsCountUtf16Units", u"{\"\U0001F600\":tru}",
                 u"{\"\U0001F600\":false,\"tru}\":}",
                 u"Invalid Boolean at position 7 : tru}\r\nMissing '}': {\"\U0001F600\":tru}\r\n"}),
    caseName);

// An array element that leaves the position unchanged ends the whole read at once: the
// literal's line is the only one, even when arrays enclose it.
INSTANTIATE_TEST_SUITE_P(
    BadLiteralsInArrays, JsonParse,
    testing::Values(ReadCase{"BadTrue", u"[tru, 1]", u"[]",
                             u"Invalid Boolean at position 2 : tru, 1]\r\n"},
                    ReadCase{"BadFalseAfterElements", u"[1, falsy]", u"[1]",
                             u"Invalid Boolean at position 5 : falsy]\r\n"},
                    ReadCase{"BadNullNested", u"[[nul], 1]", u"[]",
                             u"Invalid null value at position 3 : nul], 1]\r\n"},
                    ReadCase{"BadLiteralInsideObject", u"{\"a\":[fals], \"b\":1}", u"{}",
                             u"Invalid Boolean at position 7 : fals], \"b\":1}\r\n"}),

    caseName);

// The innermost pair is an empty array, so depth 3 gives `[[[]]]`: three levels and six
// characters.
QString nestedArrays(int depth) {
    return QString(depth, u'[') + QString(depth, u']');
}

TEST(JsonReaderNesting, AcceptsTheLimit) {
    const JsonValue value = JSON::parseJson(nestedArrays(JSON::kMaxNesting));
    EXPECT_EQ(JSON::parseErrors(), QString());
    EXPECT_EQ(JSON::writeJson(value), nestedArrays(JSON::kMaxNesting));
}

TEST(JsonReaderNesting, OneLevelMoreEndsReadWithOneLine) {
    const QString text = nestedArrays(JSON::kMaxNesting + 1);
    JSON::parseJson(text);
    // The 257th bracket is the first one too deep. The excerpt starts at it and holds twenty
    // characters: that bracket and 19 closing ones. The numbers are spelled out here, so a change
    // of kMaxNesting has to be carried over by hand.
    EXPECT_EQ(
        JSON::parseErrors(),
        QString("Nesting deeper than 256 levels at position 257: [%1\r\n").arg(QString(19, u']')));
}

TEST(JsonReaderNesting, DeepObjectsNameTheKey) {
    QString text;
    // The loop runs up to and including the limit, which opens one object more than is allowed.
    for (int i = 0; i <= JSON::kMaxNesting; ++i) {
        text += "{\"k\":";
    }
    JSON::parseJson(text);
    // Each `{"k":` is five characters long, so 256 of them fill positions 1 to 1280 and the brace
    // that goes too deep stands at 1281. Inside an object the line names the key instead of
    // quoting the input.
    EXPECT_EQ(JSON::parseErrors(),
              QString("Nesting deeper than 256 levels at position %1: k\r\n").arg(256 * 5 + 1));
}

TEST(JsonReaderNesting, HundredThousandOpeningBracketsDoNotExhaustStack) {
    const QString text(100000, u'[');
    const JsonValue value = JSON::parseJson(text);
    EXPECT_TRUE(value.isArray());
    EXPECT_TRUE(JSON::parseErrors().startsWith("Nesting deeper than 256 levels at position 257: "));
    // A single line end shows that the 256 enclosing arrays add no "Missing ']'" lines of their
    // own once the limit is hit. Ending the read there also keeps the recursion from growing with
    // the input.
    EXPECT_EQ(JSON::parseErrors().count("\r\n"), 1);
}

// `{k0:t,k1:t,...}`: every member adds a line holding the rest of the text.
QString membersWithBadLiterals(int members) {
    QString text = "{";
    // The unread `t,` of one member runs into the key of the next, so the keys are `k0`, `t,k1`,
    // `t,k2` and so on. The counter keeps them distinct; equal keys would end the object at the
    // first duplicate.
    for (int i = 0; i < members; ++i) {
        text += QString("k%1:t,").arg(i);
    }
    return text + "}";
}

// The leading line end closes the line that was cut in the middle, so the closing message stands
// on a line of its own.
const QString kCutOffLines = "\r\n" + JSON::kErrorTextCutOff.toString() + "\r\n";

TEST(JsonReaderErrorBound, SmallErrorTextKeepsEveryLine) {
    const QString text = membersWithBadLiterals(3);
    JSON::parseJson(text);
    const QString errors = JSON::parseErrors();
    // In `{k0:t,...` the first bad literal is at position 5, which is offset 4 for mid().
    EXPECT_TRUE(errors.startsWith("Invalid Boolean at position 5 : " + text.mid(4) + "\r\n"));
    EXPECT_EQ(errors.count("Invalid Boolean"), 3);
    // With three members the text is 17 characters long, so right(20) returns all of it. The last
    // `t,}` is read as a key up to the end of the text, which is why the brace counts as missing.
    EXPECT_TRUE(errors.endsWith("Missing '}': " + text.right(20) + "\r\n"));
    EXPECT_FALSE(errors.contains(JSON::kErrorTextCutOff));
}

TEST(JsonReaderErrorBound, ManyLinesEndWithTheClosingLineAtTheBound) {
    const QString text = membersWithBadLiterals(300);
    JSON::parseJson(text);
    const QString errors = JSON::parseErrors();
    EXPECT_LE(errors.size(), JSON::kMaxParseErrorText);
    // ASSERT, because the code below strips exactly this ending and would compare meaningless text
    // without it.
    ASSERT_TRUE(errors.endsWith(kCutOffLines));
    // Everything before the cut is the exact start of the lines.
    const QString kept = errors.chopped(kCutOffLines.size());
    // The input holds no line ends, so each \r\n here separates two error lines.
    const QStringList lines = kept.split("\r\n");
    EXPECT_GT(lines.size(), 20);
    int pos = 5;
    for (const QString& line : lines) {
        const QString full =
            QString("Invalid Boolean at position %1 : ").arg(pos) + text.mid(pos - 1);
        // A prefix check fits the whole lines as well as the last one, which may be cut anywhere.
        EXPECT_TRUE(full.startsWith(line)) << line.left(60).toStdString();
        // pos counts from 1, so as an offset it already points behind the current literal. From 5
        // the search finds the colon of `k1:` at offset 8, and adding 2 gives position 10, where
        // the next `t` stands.
        pos = int(text.indexOf(u':', pos)) + 2;
    }
    // An empty text is a prefix of anything, so the loop alone would accept a last line with
    // nothing in it.
    EXPECT_FALSE(lines.back().isEmpty());
}

TEST(JsonReaderErrorBound, OneLongLineIsCutAtTheBound) {
    const QString text = membersWithBadLiterals(40000);
    JSON::parseJson(text);
    const QString errors = JSON::parseErrors();
    // The closing lines count towards the bound, so the error lines get what is left after them.
    const qsizetype room = JSON::kMaxParseErrorText - kCutOffLines.size();
    EXPECT_EQ(errors, ("Invalid Boolean at position 5 : " + text.mid(4)).left(room) + kCutOffLines);
    EXPECT_EQ(errors.size(), JSON::kMaxParseErrorText);
}

// The first parse must leave an error, or the empty text after the second one would prove nothing.
TEST(JsonReader, ErrorTextIsEmptiedByNextParse) {
    JSON::parseJson("{\"a\":tru}");
    ASSERT_FALSE(JSON::parseErrors().isEmpty());
    JSON::parseJson("{\"a\":true}");
    EXPECT_EQ(JSON::parseErrors(), QString());
}

TEST(JsonReader, LongTextIsReadInOnePiece) {
    QString receipt;
    for (int i = 0; i < 750; ++i) {
        // Padding to 39 characters plus the line feed makes 40 per line, and 750 lines make the
        // 30000 checked below.
        receipt += QString("Zeile %1: Gutschein eingelöst").leftJustified(39, u'.') + u'\n';
    }
    ASSERT_EQ(receipt.size(), 30000);
    QString escaped = receipt;
    // The reader is given backslash and n instead of the raw line feed, so it has to decode 750
    // escapes spread through the text.
    escaped.replace("\n", "\\n");
    const JsonValue plain = JSON::parseJson("{\"text\":\"" + QString(30000, u'x') + "\"}");
    EXPECT_EQ(plain.asObject()->value("text").toText(), QString(30000, u'x'));
    const JsonValue withEscapes = JSON::parseJson("{\"receipt\":\"" + escaped + "\"}");
    EXPECT_EQ(JSON::parseErrors(), QString());
    EXPECT_EQ(withEscapes.asObject()->value("receipt").toText(), receipt);
}

TEST(JsonReader, LargeObjectKeepsEveryMemberInOrder) {
    QString text = "{";
    for (int i = 0; i < 20000; ++i) {
        // Both %1 are replaced by the same number. A blank instead of a comma separates the
        // members, as in `"m0":0 "m1":1`.
        text += QString("\"m%1\":%1 ").arg(i);
    }
    text += "}";
    const JsonValue value = JSON::parseJson(text);
    ASSERT_EQ(JSON::parseErrors(), QString());
    const JsonObject* object = value.asObject();
    ASSERT_EQ(object->count(), 20000);
    // keyAt counts from 0, so 19999 is the last of the 20000 members.
    EXPECT_EQ(object->keyAt(19999), QString("m19999"));
    EXPECT_EQ(object->value("m12345").toText(), QString("12345"));
}

// Objects switch from a linear search to a hash index while they are read.
class JsonReaderDuplicateInLargeObject : public testing::TestWithParam<int> {};

TEST_P(JsonReaderDuplicateInLargeObject, FindsTheDuplicateOnEitherSide) {
    const int members = GetParam();
    QString text = "{";
    for (int i = 0; i < members; ++i) {
        text += QString("\"m%1\":%1,").arg(i);
    }
    // The repeated key comes from the middle of those already read, for instance m16 for 33
    // members. Its value of -1 differs from the first one, so the checks can tell which of the two
    // was kept.
    text += QString("\"m%1\":-1,\"after\":1}").arg(members / 2);
    const JsonValue value = JSON::parseJson(text);
    // The duplicate ends the outermost object, and no line about a missing brace follows.
    EXPECT_EQ(JSON::parseErrors(), QString("Duplicate key: m%1\r\n").arg(members / 2));
    const JsonObject* object = value.asObject();
    ASSERT_EQ(object->count(), members);
    EXPECT_EQ(object->value(QString("m%1").arg(members / 2)).toText(),
              QString::number(members / 2));
    // `after` stands behind the duplicate, so finding it would mean that the object had been read
    // on.
    EXPECT_FALSE(object->contains("after"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, JsonReaderDuplicateInLargeObject,
                         testing::Values(2, 32, 33, 40, 1000));

TEST(JsonReader, ReadsAServiceAnswer) {
    const JsonValue answer = JSON::parseJson(QString::fromUtf8(
        R"({"status":"ok","message":"Karte gültig","code":"ok",)"
        R"("data":{"is_vario":1,"is_perso":"0","is_test":"true","balance":"25.00","items":[1,2]}})"));
    ASSERT_EQ(JSON::parseErrors(), QString());
    const JsonObject* data = answer.asObject()->value("data").asObject();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(answer.asObject()->value("message").toText(), QString::fromUtf8("Karte gültig"));
    EXPECT_TRUE(data->value("is_vario").isNumber());
    EXPECT_EQ(data->value("is_vario").toText(), QString("1"));
    // The quoted amount is text and keeps its final zeros, unlike a bare number.
    EXPECT_EQ(data->value("balance").toText(), QString("25.00"));
    // item() counts from 1, unlike keyAt(): item 2 of `[1,2]` is 2.
    EXPECT_EQ(data->value("items").asArray()->item(2).toText(), QString("2"));
}

// What a read reports beside the tree: every excerpt of the input that the error text quotes,
// and the values of the watched key with where the input spells them.
struct ReportCase {
    const char* name;
    const char16_t* input;
    // One entry for each watched value in reading order. An object as the value counts too, with
    // empty text.
    std::vector<const char16_t*> watchedTexts;
    // Needs as many entries as watchedTexts, because both are read with the same index and the
    // test compares the count of watchedTexts alone. A spelling includes the quotes, or just the
    // opening one if the input ends inside the value.
    std::vector<const char16_t*> watchedSpellings;
    int quotes;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonReadReport : public testing::TestWithParam<ReportCase> {};

TEST_P(JsonReadReport, NamesEveryQuoteAndWatchedValue) {
    const ReportCase& c = GetParam();
    const QString text = QString::fromUtf16(c.input);
    JSON::ReadReport report;
    // The key has to be set before the parse. It is matched whole and by case, so neither `Token`
    // nor `tokens` counts.
    report.watchedKey = "token";
    JSON::parseJson(text, report);
    EXPECT_EQ(report.errors, JSON::parseErrors());
    // The counts are asserted here and below so that a wrong number of entries stops the test
    // before entries are compared or indexed.
    ASSERT_EQ(int(report.quotes.size()), c.quotes);
    for (const auto& quote : report.quotes) {
        // errorOffset is a plain offset into the error text, whereas inputPos counts from 1 and is
        // shifted for mid().
        EXPECT_EQ(report.errors.mid(quote.errorOffset, quote.length),
                  text.mid(quote.inputPos - 1, quote.length));
    }
    ASSERT_EQ(report.watched.size(), c.watchedTexts.size());
    for (size_t i = 0; i < report.watched.size(); ++i) {
        const auto& value = report.watched[i];
        EXPECT_EQ(value.text, QString::fromUtf16(c.watchedTexts[i]));
        // `to` is the position just behind the value, so the difference is its length.
        EXPECT_EQ(text.mid(value.from - 1, value.to - value.from),
                  QString::fromUtf16(c.watchedSpellings[i]));
    }
}

// In CutOffValue both open objects report a missing brace, and each quotes the end of the input,
// hence two quotes. A repeated watched key is reported although its second value never enters the
// tree. After `tru` the rest up to the colon, `tru,"token"`, is one key, so nothing is watched
// there. Lines that name a key, such as those for a duplicate, contain no quote.
INSTANTIATE_TEST_SUITE_P(
    Reads, JsonReadReport,
    testing::Values(
        ReportCase{"Clean", u"{\"data\":{\"token\":\"S1\"}}", {u"S1"}, {u"\"S1\""}, 0},
        ReportCase{"CommentBeforeValue", u"{\"token\":/* */\"S1\"}", {u"S1"}, {u"\"S1\""}, 0},
        ReportCase{"EscapedValue", u"{token:'S\\u0031'}", {u"S1"}, {u"'S\\u0031'"}, 0},
        ReportCase{"NumberValue", u"{\"token\":42}", {u"42"}, {u"42"}, 0},
        ReportCase{"CutOffValue",
                   u"{\"data\":{\"token\":\"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                   {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                   {u"\"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                   2},
        ReportCase{"DuplicateStillReported",
                   u"{\"token\":\"S1\",\"token\":\"S2\"}",
                   {u"S1", u"S2"},
                   {u"\"S1\"", u"\"S2\""},
                   0},
        ReportCase{"ObjectValueHasNoText", u"{\"token\":{\"v\":1}}", {u""}, {u"{\"v\":1}"}, 0},
        ReportCase{"OtherKeysNotWatched", u"{\"Token\":\"a\",\"tokens\":\"b\"}", {}, {}, 0},
        ReportCase{"BadLiteralQuotesTheRest", u"{\"a\":tru,\"token\":\"S1\"}", {}, {}, 1},
        ReportCase{"ArrayExcerpts", u"[1,x,\"abc\"", {}, {}, 1},
        ReportCase{"KeyIsNoQuote", u"{\"a\" 1,\"a\":2}", {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A value cut off inside a \u escape ends at the end of the text, never past it.
TEST(JsonReadReport, ValueCutOffInAnEscapeEndsWithTheText) {
    for (const char16_t* input : {u"{\"token\":\"S\\u", u"{\"token\":\"S\\u1",
                                  u"{\"token\":\"S\\u12", u"{\"token\":\"S\\u123"}) {
        const QString text = QString::fromUtf16(input);
        JSON::ReadReport report;
        report.watchedKey = "token";
        JSON::parseJson(text, report);
        ASSERT_EQ(report.watched.size(), 1u) << text.toStdString();
        EXPECT_EQ(report.watched[0].from, 10) << text.toStdString();
        EXPECT_EQ(report.watched[0].to, text.size() + 1) << text.toStdString();
    }
}

TEST(JsonReadReport, QuotesStopAtTheBound) {
    const QString text = membersWithBadLiterals(40000);
    JSON::ReadReport report;
    JSON::parseJson(text, report);
    ASSERT_EQ(report.quotes.size(), 1u);
    // "Invalid Boolean at position 5 : " is 32 characters long, so the quoted input starts right
    // behind it. The quote's length covers just the part kept before the closing lines.
    EXPECT_EQ(report.quotes[0].errorOffset, 32);
    EXPECT_EQ(report.quotes[0].inputPos, 5);
    EXPECT_EQ(report.quotes[0].length, JSON::kMaxParseErrorText - kCutOffLines.size() - 32);
}

// The reading routines called on their own, with the position they leave.
struct FillerCase {
    const char* name;
    const char16_t* text;
    int start;
    // The position of the first character that is not filler, or one past the end if there is
    // none.
    int end;
};

class JsonSkipFiller : public testing::TestWithParam<FillerCase> {};

TEST_P(JsonSkipFiller, StopsAtFirstCharacterOutsideFiller) {
    int pos = GetParam().start;
    JSON::skipFiller(QString::fromUtf16(GetParam().text), pos);
    EXPECT_EQ(pos, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonSkipFiller,
    testing::Values(FillerCase{"Nothing", u"x", 1, 1}, FillerCase{"Blanks", u"  x", 1, 3},
                    FillerCase{"BlanksFromMiddle", u"x  y", 2, 4},
                    FillerCase{"ParenthesesAndLineEnds", u"()\t\r\nx", 1, 6},
                    FillerCase{"LoneSlash", u"/x", 1, 2}, FillerCase{"LoneStar", u"*x", 1, 2},
                    FillerCase{"LineCommentToLineFeed", u"// c\nx", 1, 6},
                    FillerCase{"LineCommentToCarriageReturn", u"// c\rx", 1, 6},
                    FillerCase{"LineCommentToEnd", u"// c x", 1, 7},
                    FillerCase{"SlashBlankSlashStartsComment", u"/ /x", 1, 5},
                    FillerCase{"BlockComment", u"/* c */x", 1, 8},
                    FillerCase{"EmptyBlockComment", u"/**/x", 1, 5},
                    FillerCase{"BlockCommentSpansLines", u"/* a\nb */x", 1, 10},
                    FillerCase{"StarBeforeOtherCharacterKeepsBlockOpen", u"/* a*b */x", 1, 11},
                    FillerCase{"EmptyText", u"", 1, 1}, FillerCase{"BeyondEnd", u"ab", 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReadingRoutines, ReadObjectNotAtBraceGivesRestOfText) {
    // The routines add to the error text without emptying it, so a full parse clears what earlier
    // tests left.
    JSON::parseJson("{}");
    int pos = 1;
    const JsonObject o = JSON::readObject("  x{\"a\":1}", pos);
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(pos, 3);
    // For an object the excerpt is the whole rest of the text; the array test below gets twenty
    // characters.
    EXPECT_EQ(JSON::parseErrors(), QString("Invalid Object at position 3 : x{\"a\":1}\r\n"));
}

TEST(JsonReadingRoutines, ReadArrayNotAtBracketGivesNextTwenty) {
    JSON::parseJson("{}");
    int pos = 2;
    const QString text = " abcdefghijklmnopqrstuvwxyz";
    const JsonArray a = JSON::readArray(text, pos);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(JSON::parseErrors(),
              QString("Invalid Array at position 2 : abcdefghijklmnopqrst\r\n"));
}

TEST(JsonReadingRoutines, ReadStringAdvancesPastClosingQuote) {
    int pos = 1;
    EXPECT_EQ(JSON::readString("'a\"b' rest", pos), QString("a\"b"));
    // The quote that opens a text is the one that closes it, so the double quote inside does not
    // end it. The text fills positions 1 to 5.
    EXPECT_EQ(pos, 6);
    pos = 1;
    EXPECT_EQ(JSON::readString("\"a\\nb\"x", pos), QString("a\nb"));
    EXPECT_EQ(pos, 7);
}

TEST(JsonReadingRoutines, ReadBooleanAndReadNull) {
    JSON::parseJson("{}");
    int pos = 1;
    EXPECT_FALSE(JSON::readBoolean("false,", pos));
    EXPECT_EQ(pos, 6);
    pos = 1;
    EXPECT_TRUE(JSON::readBoolean(" true", pos));
    EXPECT_EQ(pos, 6);
    pos = 1;
    EXPECT_TRUE(JSON::readNull("null", pos).isNull());
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(JSON::parseErrors(), QString());
    pos = 1;
    // A failed read gives an unset value, which differs from a null that was read, and leaves the
    // position unchanged.
    EXPECT_TRUE(JSON::readNull("nil", pos).isUnset());
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(JSON::parseErrors(), QString("Invalid null value at position 1 : nil\r\n"));
}

TEST(JsonReadingRoutines, ReadNumberStopsOutsideNumberCharactersAndThrowsOnFailure) {
    int pos = 1;
    EXPECT_EQ(JSON::readNumber("-12.50e1,", pos).toText(), QString("-125"));
    EXPECT_EQ(pos, 9);
    pos = 1;
    // Digits that run up to the end of the text give an unset value without an exception, though
    // the position still moves past them.
    EXPECT_TRUE(JSON::readNumber("123", pos).isUnset());
    EXPECT_EQ(pos, 4);
    pos = 1;
    try {
        JSON::readNumber(" x", pos);
        ADD_FAILURE() << "no failure";
    } catch (const JSON::JsonReadError& e) {
        // The exception carries the position alone; the key or excerpt seen in the full error
        // lines is not part of it.
        EXPECT_STREQ(e.what(), "Invalid number at position 2");
    }
    // The assignment yields pos itself, so it can be reset inside the call. The bracket keeps the
    // number from touching the end, where it would be unset instead of out of range.
    EXPECT_THROW(JSON::readValue("1e99]", pos = 1), JSON::JsonReadError);
}

TEST(JsonReadingRoutines, ReadKeyStopsAfterColon) {
    int pos = 1;
    // Blanks inside the key are dropped even between quotes. The colon is at position 8, and the
    // routine stops right behind it.
    EXPECT_EQ(JSON::readKey(" 'a b' : 1", pos), QString("ab"));
    EXPECT_EQ(pos, 9);
    pos = 1;
    EXPECT_EQ(JSON::readKey("key:1", pos), QString("key"));
    EXPECT_EQ(pos, 5);
}

TEST(JsonReadingRoutines, ReadValueDispatchesOnFirstCharacter) {
    int pos = 1;
    EXPECT_TRUE(JSON::readValue(" {}", pos).isObject());
    pos = 1;
    EXPECT_TRUE(JSON::readValue("[]", pos).isArray());
    pos = 1;
    EXPECT_TRUE(JSON::readValue("'x'", pos).isText());
    pos = 1;
    EXPECT_TRUE(JSON::readValue("false", pos).isBool());
    pos = 1;
    EXPECT_TRUE(JSON::readValue("null", pos).isNull());
    pos = 1;
    // The blank after the 5 is needed, since a number that touches the end of the text comes back
    // unset.
    EXPECT_TRUE(JSON::readValue("5 ", pos).isNumber());
}

}  // namespace
