#pragma once

#include <QString>
#include <stdexcept>

#include "transport/JsonValue.h"

// Lenient JSON reader of the service answers. It accepts single-quoted and unquoted keys,
// missing commas, comments and parentheses as filler, and never throws from ParseJson:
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
namespace JSON {

inline constexpr int kMaxNesting = 256;

// A value that does not convert, met by ReadNumber or ReadValue called on their own.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the top-level object or array; unset (and "Invalid JSON") for anything else.
JsonValue ParseJson(const QString& text);
// The parse error text of the latest ParseJson on this thread; empty when it found no problem.
QString GetParseErrors();

// The reading routines share the text and a 1-based position, which they advance. Their
// error lines are appended to the parse error text. ReadValue and ReadNumber throw
// JsonReadError (the failure description) for a number that does not convert.
void SkipFiller(const QString& text, int& pos);
JsonObject ReadObject(const QString& text, int& pos);
JsonArray ReadArray(const QString& text, int& pos);
JsonValue ReadValue(const QString& text, int& pos);
QString ReadString(const QString& text, int& pos);
JsonValue ReadNumber(const QString& text, int& pos);
bool ReadBoolean(const QString& text, int& pos);
JsonValue ReadNull(const QString& text, int& pos);
QString ReadKey(const QString& text, int& pos);

}  // namespace JSON
