#include "service/CredentialMask.h"

#include <QRegularExpression>

namespace service {

namespace {

// name=value at the start of the text, of a line or after "&" or "?"; values are
// percent-encoded, so they hold none of these separators.
const QRegularExpression& requestPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((^|[\r\n&?])(device_pin|company_pin|api_key|device|user)=[^&\r\n]+)"));
    return pattern;
}

// A member named token in lenient JSON: the key in double, single or no quotes, blanks
// anywhere around and inside it (the reader drops them), then the colon and the value:
// a quoted text (with backslash escapes, possibly unterminated) or a bare word.
const QRegularExpression& tokenPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_])((["']?)\s*t\s*o\s*k\s*e\s*n\s*\2[\s()]*:[\s()]*))"
                       R"(("(?:\\[\s\S]|[^"\\])*"?|'(?:\\[\s\S]|[^'\\])*'?|[^\s,{}\[\]()]+))"));
    return pattern;
}

}  // namespace

bool IsCredentialParameter(QStringView name) {
    return name == u"device_pin" || name == u"company_pin" || name == u"api_key" ||
           name == u"device" || name == u"user";
}

QString MaskRequestLine(const QString& requestLine) {
    QString masked = requestLine;
    return masked.replace(requestPattern(), QStringLiteral("\\1\\2=") + kCredentialMask);
}

QString MaskAnswerTokens(const QString& answerText) {
    QString result;
    qsizetype copied = 0;
    auto matches = tokenPattern().globalMatch(answerText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QStringView value = match.capturedView(3);
        const QString quote = (value.startsWith(u'"') || value.startsWith(u'\''))
                                  ? value.first(1).toString()
                                  : QString();
        result += QStringView(answerText).sliced(copied, match.capturedStart(3) - copied);
        result += quote + kCredentialMask + quote;
        copied = match.capturedEnd(3);
    }
    result += QStringView(answerText).sliced(copied);
    return result;
}

}  // namespace service
