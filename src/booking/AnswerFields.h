#pragma once

#include <QString>
#include <optional>

#include "transport/JsonValue.h"

// Reading the members of a service answer that the booking relies on.
namespace booking {

// The value's text form, or nullopt for null, an object or an array (unset gives "").
std::optional<QString> textForm(const JsonValue& value);

// The answer's status is exactly the text "ok".
bool statusIsOk(const JsonObject& answer);

// The text form of a member of the answer's data object; "" when it has none.
QString dataText(const JsonObject& answer, const QString& key);

// The text form of the answer's message; "" when it has none.
QString messageText(const JsonObject& answer);

}  // namespace booking
