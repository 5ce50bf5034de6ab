#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "transport/JsonReader.h"
#include "transport/JsonValue.h"

namespace service {

// Credential values never reach the request log; each is replaced by this text.
inline const QString kCredentialMask = QStringLiteral("*****");

// Whether a request parameter of this name carries a credential:
// device_pin, company_pin, api_key, device, user, token (exact names).
bool isCredentialParameter(QStringView name);

// A logged request line (path, then name=value lines or &-joined pairs) or a URL with its
// query, with the value of every credential parameter replaced by the mask, and every
// occurrence of a secret (plain or percent-encoded) as well.
QString maskRequestLine(const QString& requestLine, const QStringList& secrets = {});

// An answer text, raw or written back as JSON, with the value of every member named
// token replaced by the mask, whether the key is in double, single or no quotes and
// whatever blanks surround the key, the colon and the value. A quoted value keeps its quotes.
QString maskAnswerTokens(const QString& answerText);
// The same, also telling how many characters it looked at: never more than
// kMaskWorkPerCharacter per character of the text plus kMaskWorkConstant, so masking stays
// linear in the text's length, runs of blanks included.
QString maskAnswerTokens(const QString& answerText, qsizetype& looked);
inline constexpr qsizetype kMaskWorkPerCharacter = 8;
inline constexpr qsizetype kMaskWorkConstant = 16;

// The secrets one request carried, masked in every text taken from its answer, which may quote
// the request (a service or a proxy echoing the form): each value of a credential parameter
// (isCredentialParameter; the device code only as name=value) and each value held beside them
// (the session token). A value of
// kMinFreeLength or more characters is masked wherever it stands, as sent, percent-encoded as
// the form carried it and escaped as JSON; any value of a credential parameter is masked where it
// stands as name=value. A shorter value is masked only there, so it never mangles a card number
// or an id that happens to contain it.
class SecretMask {
public:
    static constexpr qsizetype kMinFreeLength = 8;

    SecretMask() = default;
    SecretMask(const JsonObject& params, const QStringList& held);

    QString apply(const QString& text) const;
    // Every text of the answer, at any depth, masked; the values of members named token stay as
    // they are, since the client uses them (a new session's or device's token).
    void applyTo(JsonObject& answer) const;

private:
    void applyTo(JsonValue& value) const;

    QStringList m_patterns;
};

// A stretch [from, to) of a text, 0-based.
struct TextSpan {
    qsizetype from;
    qsizetype to;
};

// The secrets of one service answer and where they show. A secret is every text or number
// that the reader found under a member named token, at any depth and also in a member the
// object did not keep, every word the reader rejected there in place of true, false or null,
// and every value known beforehand (the open session's token). Each
// occurrence of a secret, in its own spelling or escaped as the JSON writer writes it, is
// masked; so is the answer's own spelling of each token value, also where an error line
// quotes only part of it; the maskAnswerTokens rule applies on top. An answer with more than
// kMaxSecrets distinct secrets is not shown at all: every text becomes kWithheld.
class AnswerMask {
public:
    static constexpr int kMaxSecrets = 8;
    static const QString kWithheld;

    // answerText as received; tree and report from JSON::parseJson(answerText, report) with
    // the report's watchedKey "token".
    AnswerMask(const QString& answerText, const JsonValue& tree, const JSON::ReadReport& report,
               const QStringList& knownSecrets);
    // Reads the answer for its secrets (the reader's parse error text is set as by parseJson).
    static AnswerMask read(const QString& answerText, const QStringList& knownSecrets);
    // The report to pass to parseJson for this class.
    static JSON::ReadReport tokenReport();

    QString answer() const;
    QString errors() const;
    // Any other text taken from the answer: the answer written back, a message.
    QString text(const QString& other) const;

private:
    QString m_answer;
    QString m_errors;
    // The secrets, and those the JSON writer would write differently in their escaped form.
    QStringList m_patterns;
    // The answer's spellings of the token values, merged, in input order.
    std::vector<TextSpan> m_spelled;
    std::vector<JSON::ReadReport::Quote> m_quotes;
    bool m_withheld = false;
};

}  // namespace service
