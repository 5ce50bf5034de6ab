#pragma once

#include <QString>
#include <optional>

#include "transport/JsonValue.h"

// Reading the text members of a service answer: its status, message and data. Every reader of
// an answer goes through these, so that a member of an unexpected kind reads alike everywhere.
namespace service {

// The value's text form, or nullopt for null, an object or an array (unset gives "").
std::optional<QString> textForm(const JsonValue& value);

// The value's text form; "" for null, an object or an array.
QString textOf(const JsonValue& value);

// The answer's status is exactly the text "ok".
bool statusIsOk(const JsonObject& answer);

// The text form of the answer's message; "" when it has none.
QString messageText(const JsonObject& answer);

// The text form of a member of the answer's data object; "" when it has none.
QString dataText(const JsonObject& answer, const QString& key);

}  // namespace service
