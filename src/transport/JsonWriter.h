#pragma once

#include <QString>

#include "transport/JsonValue.h"

// Writes JSON text without any white space: members in their order, texts escaped to
// 7-bit ASCII, numbers in their plain text form, unset as nothing. Keys are written as stored.
namespace JSON {

QString writeJson(const JsonValue& value);
// The escaped body of a JSON string for text, without the quotation marks.
QString escapeJsonText(const QString& text);

}  // namespace JSON
