#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "transport/JsonValue.h"

// One line of the booking journal (Journal.h) as the report takes it: the files are written by
// every till user, so a line is trusted only once it keeps the journal's line table.
namespace journal {

// Whether the text is an amount as the journal writes one: digits with an optional point and
// fraction digits, no sign, no exponent, within the range of an exact decimal ("7.50", "0").
bool isAmountText(const QString& text);

// Whether the object is a step by the line table: a known step and one of its outcomes; every
// member the table names for the step or for every line of the type the table gives it and
// among its values; the members the outcome requires present and not empty. A member given as
// an empty text counts as absent. Members the table does not name are passed over.
bool followsLineTable(const JsonObject& line);

// The line (UTF-8, without its line end) as a journal object; nullopt when it is not one
// complete JSON object that follows the line table.
std::optional<JsonObject> journalLine(const QByteArray& line);

}  // namespace journal
