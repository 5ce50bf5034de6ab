#pragma once

#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

#include "transport/JsonValue.h"

// Lenient JSON reader of the service answers. It accepts single-quoted and unquoted keys,
// missing commas, comments and parentheses as filler, and never throws from parseJson:
// every problem becomes one line of the parse error text (each line ends with CR LF, except
// the single line "Invalid JSON").
//
// Choices of this reader:
// - A number that does not convert adds "Invalid number at position <n>: <key>" in an object
//   (": <next 20 characters>" in an array); beyond the range "Number out of range at position
//   <n>: ...". <n> is where the number's text starts.
// - A duplicate key adds "Duplicate key: <key>"; the first value stays.
// - Objects and arrays nest at most kMaxNesting levels. A deeper one adds
//   "Nesting deeper than 256 levels at position <n>: <key or next 20 characters>" and ends
//   the whole read there.
// - An array element that leaves the position unchanged (a bad true/false/null literal) is
//   not added; the literal's error line stays and the whole read ends there, so no position
//   is read twice.
// - The parse error text holds at most kMaxParseErrorText characters, so that reading stays
//   linear on any input. The line that would pass the bound is cut there and followed by the
//   line kErrorTextCutOff; later problems add nothing.
namespace JSON {

inline constexpr int kMaxNesting = 256;
inline constexpr qsizetype kMaxParseErrorText = 65536;
inline constexpr QStringView kErrorTextCutOff = u"Error text cut off at 65536 characters";

// What a read tells beyond the tree and the error text, for a caller that must hide parts
// of the input wherever they show (the service client masks credentials with it).
struct ReadReport {
    // An excerpt of the input quoted in the error text: `length` characters from the 0-based
    // offset `errorOffset` of the error text are the input's characters from `inputPos` on.
    struct Quote {
        qsizetype errorOffset;
        int inputPos;
        qsizetype length;
    };
    // The value of a member whose key is the watched key, also one the object did not keep
    // (a duplicate): its input positions [from, to), and its text form for a text or number.
    // Also, at any depth under such a member, the word that stands where true, false or null
    // was expected (the error line quotes it): its positions and the word.
    struct KeyedValue {
        int from;
        int to;
        QString text;
    };

    QString watchedKey;  // empty: no member is watched
    QString errors;      // the parse error text of this read
    std::vector<Quote> quotes;
    std::vector<KeyedValue> watched;
};

// A value that does not convert, met by readNumber or readValue called on their own.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the top-level object or array; unset (and "Invalid JSON") for anything else.
JsonValue parseJson(const QString& text);
// The same, filling the report as well (its watchedKey chosen by the caller).
JsonValue parseJson(const QString& text, ReadReport& report);
// The parse error text of the latest parseJson on this thread; empty when it found no problem.
QString parseErrors();

// The reading routines share the text and a 1-based position, which they advance. Their
// error lines are appended to the parse error text. readValue and readNumber throw
// JsonReadError (the failure description) for a number that does not convert.
void skipFiller(const QString& text, int& pos);
JsonObject readObject(const QString& text, int& pos);
JsonArray readArray(const QString& text, int& pos);
JsonValue readValue(const QString& text, int& pos);
QString readString(const QString& text, int& pos);
JsonValue readNumber(const QString& text, int& pos);
bool readBoolean(const QString& text, int& pos);
JsonValue readNull(const QString& text, int& pos);
QString readKey(const QString& text, int& pos);

}  // namespace JSON
