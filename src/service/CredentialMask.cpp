#include "service/CredentialMask.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

#include "transport/Http.h"
#include "transport/JsonWriter.h"

namespace service {

namespace {

const QString kToken = QStringLiteral("token");

const std::array<QStringView, 6> kCredentialParameters = {u"device_pin", u"company_pin", u"api_key",
                                                          u"device",     u"user",        u"token"};

// The credential parameters' names as alternatives of a pattern.
QString credentialNames() {
    QStringList names;
    for (QStringView name : kCredentialParameters) {
        names.append(name.toString());
    }
    return names.join(u'|');
}

// name=value at the start of the text, of a line or after "&" or "?"; values are
// percent-encoded, so they hold none of these separators.
const QRegularExpression& requestPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((^|[\r\n&?])(%1)=[^&\r\n]+)").arg(credentialNames()));
    return pattern;
}

using Span = TextSpan;

// The blanks of the token rule: space, tab, line feed, vertical tab, form feed, carriage return.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isWordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_';
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// A character that ends a bare value: a blank, a comma, a bracket, a brace or a parenthesis.
bool endsBareValue(QChar c) {
    return isBlank(c) || QStringView(u",{}[]()").contains(c);
}

// Finds the members named token in lenient JSON: the key in double, single or no quotes,
// blanks anywhere around and inside it (the reader drops them), not glued to a word before
// it, then blanks or parentheses, the colon, blanks or parentheses and the value: a quoted
// text (with backslash escapes, possibly unterminated) or a bare word. Each key is matched
// where its letter t stands, by looking at most across the blanks next to it, so the time
// stays linear in the text's length however it is made.
class TokenMemberScan {
public:
    explicit TokenMemberScan(QStringView text) : m_text(text) {}

    // The value of the next member whose key starts at or after `from`; nullopt when none.
    std::optional<Span> nextValue(qsizetype from) const {
        for (qsizetype t = findT(from); t >= 0; t = findT(t + 1)) {
            if (const auto value = valueOfKeyAt(from, t)) {
                return value;
            }
        }
        return std::nullopt;
    }

    // How many characters the scan has looked at so far (counted by its loops).
    qsizetype looked() const { return m_looked; }

private:
    qsizetype findT(qsizetype from) const {
        const qsizetype t = m_text.indexOf(u't', from);
        m_looked += (t < 0 ? m_text.size() : t + 1) - from;
        return t;
    }

    std::optional<Span> valueOfKeyAt(qsizetype from, qsizetype t) const {
        const qsizetype keyEnd = afterKeyLetters(t);
        if (keyEnd < 0) {
            return std::nullopt;
        }
        qsizetype blanksFrom = t;
        while (blanksFrom > from && isBlank(m_text[blanksFrom - 1])) {
            --blanksFrom;
            ++m_looked;
        }
        // A quoted key: the same quote closes it. Tried first, as it starts further left.
        const qsizetype quoteAt = blanksFrom - 1;
        if (quoteAt >= from && isQuote(m_text[quoteAt]) && !wordBefore(quoteAt) &&
            at(keyEnd) == m_text[quoteAt]) {
            if (const auto value = valueAfterKey(keyEnd + 1)) {
                return value;
            }
        }
        // An unquoted key may start inside its blanks, past a word right before them.
        const bool unquotedStarts = !wordBefore(blanksFrom) || blanksFrom < t;
        return unquotedStarts ? valueAfterKey(keyEnd) : std::nullopt;
    }

    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }
    bool wordBefore(qsizetype i) const { return i > 0 && isWordCharacter(m_text[i - 1]); }

    template <typename Skipped>
    qsizetype skip(qsizetype i, Skipped skipped) const {
        const qsizetype start = i;
        while (i < m_text.size() && skipped(m_text[i])) {
            ++i;
        }
        m_looked += i - start + 1;
        return i;
    }

    // Past the letters o, k, e, n after the t at `t` and the blanks among and after them; -1
    // when they are not there.
    qsizetype afterKeyLetters(qsizetype t) const {
        qsizetype i = t + 1;
        for (const char16_t letter : {u'o', u'k', u'e', u'n'}) {
            i = skip(i, isBlank);
            if (at(i) != letter) {
                return -1;
            }
            ++i;
        }
        return skip(i, isBlank);
    }

    std::optional<Span> valueAfterKey(qsizetype i) const {
        const auto blankOrParenthesis = [](QChar c) {
            return isBlank(c) || c == u'(' || c == u')';
        };
        i = skip(i, blankOrParenthesis);
        if (at(i) != u':') {
            return std::nullopt;
        }
        i = skip(i + 1, blankOrParenthesis);
        if (i >= m_text.size()) {
            return std::nullopt;
        }
        if (isQuote(m_text[i])) {
            return Span{i, endOfQuoted(i)};
        }
        const qsizetype end = skip(i, [](QChar c) { return !endsBareValue(c); });
        return end > i ? std::optional<Span>(Span{i, end}) : std::nullopt;
    }

    // Past the closing quote of the text opened at `open`; at the text's end, or before a
    // backslash that ends it, when it is not closed.
    qsizetype endOfQuoted(qsizetype open) const {
        const QChar quote = m_text[open];
        qsizetype i = open + 1;
        for (; i < m_text.size(); ++m_looked) {
            if (m_text[i] == u'\\') {
                if (i + 1 == m_text.size()) {
                    return i;
                }
                i += 2;
            } else if (m_text[i] == quote) {
                return i + 1;
            } else {
                ++i;
            }
        }
        return i;
    }

    QStringView m_text;
    mutable qsizetype m_looked = 0;
};

// Appends every occurrence of the pattern in the text (Knuth-Morris-Pratt, so the time stays
// linear however the text repeats itself).
void findAll(QStringView text, QStringView pattern, std::vector<Span>& out) {
    const qsizetype m = pattern.size();
    if (m == 0) {
        return;
    }
    std::vector<qsizetype> border(size_t(m), 0);
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k]) {
            k = border[size_t(k - 1)];
        }
        if (pattern[i] == pattern[k]) {
            ++k;
        }
        border[size_t(i)] = k;
    }
    for (qsizetype i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k]) {
            k = border[size_t(k - 1)];
        }
        if (text[i] == pattern[k]) {
            ++k;
        }
        if (k == m) {
            out.push_back({i + 1 - m, i + 1});
            k = border[size_t(k - 1)];
        }
    }
}

std::vector<Span> occurrencesOf(QStringView text, const QStringList& patterns) {
    std::vector<Span> spans;
    for (const QString& pattern : patterns) {
        findAll(text, pattern, spans);
    }
    return spans;
}

// Sorted, without overlaps; touching spans become one.
std::vector<Span> merged(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.from < b.from; });
    std::vector<Span> out;
    for (const Span& span : spans) {
        if (span.from >= span.to) {
            continue;
        }
        if (!out.empty() && span.from <= out.back().to) {
            out.back().to = std::max(out.back().to, span.to);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

// The text with each stretch of the spans replaced by one mask.
QString maskSpans(QStringView text, std::vector<Span> spans) {
    QString out;
    qsizetype copied = 0;
    for (const Span& span : merged(std::move(spans))) {
        out += text.sliced(copied, span.from - copied);
        out += kCredentialMask;
        copied = span.to;
    }
    out += text.sliced(copied);
    return out;
}

// The texts and numbers inside members named token, at any depth.
void collectTokenValues(const JsonValue& value, bool underToken, QSet<QString>& out) {
    if (const JsonObject* object = value.asObject()) {
        for (const auto& member : *object) {
            collectTokenValues(member.value, underToken || member.key == kToken, out);
        }
    } else if (const JsonArray* array = value.asArray()) {
        for (const JsonValue& item : *array) {
            collectTokenValues(item, underToken, out);
        }
    } else if (underToken && (value.isText() || value.isNumber())) {
        out.insert(value.toText());
    }
}

// A text value's spelling without its quotes (an unterminated text has no closing one).
Span insideQuotes(QStringView text, Span span) {
    if (span.from >= span.to) {
        return span;
    }
    const QChar quote = text[span.from];
    if (quote != u'"' && quote != u'\'') {
        return span;
    }
    ++span.from;
    if (span.to > span.from && text[span.to - 1] == quote) {
        --span.to;
    }
    return span;
}

}  // namespace

bool isCredentialParameter(QStringView name) {
    return std::find(kCredentialParameters.begin(), kCredentialParameters.end(), name) !=
           kCredentialParameters.end();
}

QString maskRequestLine(const QString& requestLine, const QStringList& secrets) {
    QString byName = requestLine;
    byName.replace(requestPattern(), QStringLiteral("\\1\\2=") + kCredentialMask);
    QStringList patterns;
    for (const QString& secret : secrets) {
        patterns << secret << Http::urlEncode(secret);
    }
    patterns.removeAll(QString());
    return maskSpans(byName, occurrencesOf(byName, patterns));
}

QString maskAnswerTokens(const QString& answerText) {
    qsizetype looked = 0;
    return maskAnswerTokens(answerText, looked);
}

QString maskAnswerTokens(const QString& answerText, qsizetype& looked) {
    const TokenMemberScan scan(answerText);
    QString result;
    qsizetype copied = 0;
    for (auto value = scan.nextValue(0); value; value = scan.nextValue(copied)) {
        const QStringView spelled =
            QStringView(answerText).sliced(value->from, value->to - value->from);
        const QString quote = isQuote(spelled.front()) ? spelled.first(1).toString() : QString();
        result += QStringView(answerText).sliced(copied, value->from - copied);
        result += quote + kCredentialMask + quote;
        copied = value->to;
    }
    result += QStringView(answerText).sliced(copied);
    looked = scan.looked();
    return result;
}

// ---- SecretMask ----

namespace {

// name=value of a credential parameter anywhere in a text: the name not glued to a word before
// it, the value up to a separator of a form, a blank, a quote or a bracket.
const QRegularExpression& parameterValuePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_])(%1)=[^&\s"',;<>(){}\[\]]+)").arg(credentialNames()));
    return pattern;
}

// The spellings of a secret in a text that quotes a request or an answer: as it is, percent-
// encoded (upper- or lower-case digits), escaped as JSON by this client or with "\/".
QStringList spellingsOf(const QString& secret) {
    const QString encoded = Http::urlEncode(secret);
    QString lowerEncoded = encoded;
    for (qsizetype i = 0; i + 2 < lowerEncoded.size(); ++i) {
        if (lowerEncoded[i] == u'%') {
            lowerEncoded[i + 1] = lowerEncoded[i + 1].toLower();
            lowerEncoded[i + 2] = lowerEncoded[i + 2].toLower();
        }
    }
    const QString escaped = JSON::escapeJsonText(secret);
    return {secret, encoded, lowerEncoded, escaped,
            QString(escaped).replace(QLatin1Char('/'), QStringLiteral("\\/"))};
}

}  // namespace

SecretMask::SecretMask(const JsonObject& params, const QStringList& held) {
    QStringList secrets = held;
    // The device code from the enrolment letter identifies the device and is no secret of its
    // own: masked as a parameter's value only.
    for (int i = 0; i < params.count(); ++i) {
        if (isCredentialParameter(params.keyAt(i)) && params.keyAt(i) != u"device_pin") {
            secrets.append(params.valueAt(i).toText());
        }
    }
    for (const QString& secret : secrets) {
        if (secret.size() < kMinFreeLength) {
            continue;
        }
        for (const QString& spelling : spellingsOf(secret)) {
            if (!m_patterns.contains(spelling)) {
                m_patterns.append(spelling);
            }
        }
    }
}

QString SecretMask::apply(const QString& text) const {
    QString byName = text;
    byName.replace(parameterValuePattern(), QStringLiteral("\\1=") + kCredentialMask);
    return maskSpans(byName, occurrencesOf(byName, m_patterns));
}

void SecretMask::applyTo(JsonObject& answer) const {
    for (int i = 0; i < answer.count(); ++i) {
        if (answer.keyAt(i) != kToken) {
            applyTo(answer.valueAt(i));
        }
    }
}

void SecretMask::applyTo(JsonValue& value) const {
    if (JsonObject* object = value.asObject()) {
        applyTo(*object);
    } else if (JsonArray* array = value.asArray()) {
        for (JsonValue& item : *array) {
            applyTo(item);
        }
    } else if (value.isText()) {
        const QString text = value.toText();
        QString masked = apply(text);
        if (masked != text) {
            value = JsonValue(std::move(masked));
        }
    }
}

// ---- AnswerMask ----

const QString AnswerMask::kWithheld =
    kCredentialMask + QStringLiteral(" (more than %1 token values)").arg(kMaxSecrets);

AnswerMask::AnswerMask(const QString& answerText, const JsonValue& tree,
                       const JSON::ReadReport& report, const QStringList& knownSecrets)
    : m_answer(answerText), m_errors(report.errors), m_quotes(report.quotes) {
    QSet<QString> secrets(knownSecrets.begin(), knownSecrets.end());
    collectTokenValues(tree, false, secrets);
    std::vector<Span> spelled;
    for (const auto& value : report.watched) {
        secrets.insert(value.text);
        spelled.push_back(insideQuotes(m_answer, {value.from - 1, value.to - 1}));
    }
    secrets.remove(QString());
    if (secrets.size() > kMaxSecrets) {
        m_withheld = true;
        return;
    }
    // Each secret as it stands, as the JSON writer escapes it, and percent-encoded as a request
    // carries it (an answer may echo the request).
    for (const QString& secret : secrets) {
        for (const QString& spelling :
             {secret, JSON::escapeJsonText(secret), Http::urlEncode(secret)}) {
            if (!m_patterns.contains(spelling)) {
                m_patterns << spelling;
            }
        }
    }
    m_spelled = merged(std::move(spelled));
}

JSON::ReadReport AnswerMask::tokenReport() {
    JSON::ReadReport report;
    report.watchedKey = kToken;
    return report;
}

AnswerMask AnswerMask::read(const QString& answerText, const QStringList& knownSecrets) {
    JSON::ReadReport report = tokenReport();
    const JsonValue tree = JSON::parseJson(answerText, report);
    return AnswerMask(answerText, tree, report, knownSecrets);
}

QString AnswerMask::answer() const {
    if (m_withheld) {
        return kWithheld;
    }
    std::vector<Span> spans = occurrencesOf(m_answer, m_patterns);
    spans.insert(spans.end(), m_spelled.begin(), m_spelled.end());
    return maskAnswerTokens(maskSpans(m_answer, std::move(spans)));
}

QString AnswerMask::errors() const {
    if (m_withheld) {
        return kWithheld;
    }
    std::vector<Span> spans = occurrencesOf(m_errors, m_patterns);
    // Where an error line quotes the answer, the quoted part of each spelling.
    for (const auto& quote : m_quotes) {
        const qsizetype from = quote.inputPos - 1;
        const qsizetype to = from + quote.length;
        auto spelled = std::partition_point(m_spelled.begin(), m_spelled.end(),
                                            [from](const Span& s) { return s.to <= from; });
        for (; spelled != m_spelled.end() && spelled->from < to; ++spelled) {
            const qsizetype shift = quote.errorOffset - from;
            spans.push_back(
                {std::max(spelled->from, from) + shift, std::min(spelled->to, to) + shift});
        }
    }
    return maskAnswerTokens(maskSpans(m_errors, std::move(spans)));
}

QString AnswerMask::text(const QString& other) const {
    if (m_withheld) {
        return kWithheld;
    }
    return maskAnswerTokens(maskSpans(other, occurrencesOf(other, m_patterns)));
}

}  // namespace service
