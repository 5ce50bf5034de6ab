#pragma once

#include <QString>
#include <QStringView>

namespace service {

// Credential values never reach the request log; each is replaced by this text.
inline const QString kCredentialMask = QStringLiteral("*****");

// Whether a request parameter of this name carries a credential:
// device_pin, company_pin, api_key, device, user (exact names).
bool IsCredentialParameter(QStringView name);

// A logged request line (path, then name=value lines or &-joined pairs) with the value of
// every credential parameter replaced by the mask.
QString MaskRequestLine(const QString& requestLine);

// An answer text, raw or written back as JSON, with the value of every member named
// token replaced by the mask, whether the key is in double, single or no quotes and
// whatever blanks surround the key, the colon and the value. A quoted value keeps its quotes.
QString MaskAnswerTokens(const QString& answerText);

}  // namespace service
