#pragma once

#include <QString>

#include "transport/JsonValue.h"

// How the values of a request are written into its path, its parameters and its log line.
namespace service::RequestEncoding {

// "api_version": major, minor and revision digits followed by ".0" (1.5.0 -> "150.0").
QString apiVersion();
// Shortest decimal text of an amount (at most 15 significant digits, decimal point).
QString amountText(double amount);
// A card number or transaction id as a single path segment: "/", "\", "?", "#", "%",
// "{", "}", blanks and control characters, and a "." or ".." segment, are
// percent-encoded, so a value never changes the path nor forms its "{token}".
QString pathSegment(const QString& value);
// The request as the log shows it before masking: the path, then one name=value line
// per parameter, the value percent-encoded.
QString requestLine(const QString& path, const JsonObject& params);

}  // namespace service::RequestEncoding
