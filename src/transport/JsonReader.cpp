#include "transport/JsonReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "transport/JsonEscapes.h"
#include "transport/StringBuilder.h"

// Turns the members and elements that the reader collected on its stacks into containers of
// exactly their size (the reader has already checked that the keys are unique).
class JsonTreeBuilder {
public:
    static JsonObject object(std::vector<JsonObject::Member>& stack, size_t base) {
        JsonObject object;
        object.m_members.assign(std::make_move_iterator(stack.begin() + qsizetype(base)),
                                std::make_move_iterator(stack.end()));
        stack.resize(base);
        if (object.count() > JsonObject::kLinearLimit) {
            object.rebuildIndex();
        }
        return object;
    }

    static JsonArray array(std::vector<JsonValue>& stack, size_t base) {
        JsonArray array;
        array.m_items.assign(std::make_move_iterator(stack.begin() + qsizetype(base)),
                             std::make_move_iterator(stack.end()));
        stack.resize(base);
        return array;
    }
};

namespace JSON {

namespace {

// The parse error text: the reader's one piece of module state (one per thread, so a
// server thread in the same process cannot mix its lines into the terminal's).
thread_local QString t_parseErrors;

bool isNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' ||
           c == u'E';
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Characters that end a run of key characters: quotes, colon and the blanks.
bool endsKeyRun(char16_t c) {
    return c <= u':' && (c == u'"' || c == u'\'' || c == u':' || c == u' ' || c == u'\t' ||
                         c == u'\r' || c == u'\n');
}

// Characters that end the word standing where a literal was expected.
bool endsRejectedWord(char16_t c) {
    return endsKeyRun(c) || QStringView(u",{}[]()/").contains(QChar(c));
}

// The character of a one-sign escape (\n, \", ...), or 0 when the sign has none; an escaped
// single quote (which the writer never writes) reads as itself.
char16_t unescaped(char16_t sign) {
    return sign == u'\'' ? sign : escapedCharacter(sign);
}

bool isFillerStart(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')' ||
           c == u'/' || c == u'*';
}

// Short texts and keys repeat across the objects of an answer; equal ones share one copy.
class ShortTextCache {
public:
    QString get(QStringView text) {
        if (text.isEmpty()) {
            return QStringLiteral("");
        }
        if (text.size() > kMaxLength) {
            return text.toString();
        }
        QString& slot = m_slots[slotOf(text)];
        if (slot.isNull()) {
            slot = text.toString();
            return slot;
        }
        // The first text of a slot stays: one-off texts (card numbers) never evict repeated ones.
        if (slot.size() == text.size() &&
            std::memcmp(slot.constData(), text.data(), size_t(text.size()) * sizeof(QChar)) == 0) {
            return slot;
        }
        return text.toString();
    }

private:
    // length, first, middle and last character tell most keys and short values apart
    // (never called for the empty text).
    static quint32 slotOf(QStringView text) {
        const qsizetype n = text.size();
        const quint32 hash = quint32(n) * 31u + text[0].unicode() * 7u +
                             text[n / 2].unicode() * 131u + text[n - 1].unicode() * 1031u;
        return hash % kSlots;
    }

    static constexpr qsizetype kMaxLength = 24;
    static constexpr quint32 kSlots = 128;
    std::array<QString, kSlots> m_slots;
};

// The pieces of a key that is not one quoted run: most keys are still one run, kept as a view
// of the text; more runs are joined.
class KeyRuns {
public:
    void take(QStringView run) {
        if (run.isEmpty()) {
            return;
        }
        if (!m_isJoined && m_firstRun.isEmpty()) {
            m_firstRun = run;
            return;
        }
        if (!m_isJoined) {
            m_joined = m_firstRun.toString();
            m_isJoined = true;
        }
        m_joined.append(run);
    }

    QString text(ShortTextCache& shortTexts) const {
        return m_isJoined ? m_joined : shortTexts.get(m_firstRun);
    }

private:
    QStringView m_firstRun;
    QString m_joined;
    bool m_isJoined = false;
};

// Which quotes are open while a key is read.
struct KeyQuotes {
    bool inDouble = false;
    bool inSingle = false;
    bool anyOpen() const { return inDouble || inSingle; }
};

// One read over one text. Positions are 1-based; `depth` counts the open objects and arrays.
class Reader {
public:
    explicit Reader(const QString& text, ReadReport* report = nullptr)
        : m_text(text),
          m_chars(reinterpret_cast<const char16_t*>(text.constData())),
          m_length(int(text.size())),
          m_errors(t_parseErrors),
          m_report(report) {}

    // A value that did not convert: its description, for the enclosing object or array.
    std::optional<QString> failure;

    void skipFiller(int& pos) const {
        if (pos <= m_length && !isFillerStart(m_chars[pos - 1])) {
            return;
        }
        skipFillerSlow(pos);
    }

    JsonObject readObject(int& pos, int depth);
    JsonArray readArray(int& pos, int depth);
    JsonValue readValue(int& pos, int depth);
    QString readString(int& pos);
    JsonValue readNumber(int& pos);
    bool readBoolean(int& pos);
    JsonValue readNull(int& pos);
    QString readKey(int& pos);
    bool readPlainQuotedKey(int& pos, QString& key);
    QString readKeyInRuns(int& pos);
    bool passKeyQuote(char16_t quote, int& pos, KeyQuotes& quotes);
    void skipKeyRun(int& pos) const;
    char16_t hexCodeUnit(int pos) const;

private:
    bool beyondEnd(int pos) const { return pos > m_length; }
    char16_t at(int pos) const { return pos <= m_length ? m_chars[pos - 1] : u'\0'; }
    QStringView restFrom(int pos) const { return QStringView(m_text).mid(pos - 1); }
    QStringView next20From(int pos) const { return QStringView(m_text).mid(pos - 1, 20); }
    QStringView last20() const { return QStringView(m_text).right(20); }
    bool startsWithAt(int pos, QStringView word) const {
        return QStringView(m_text).mid(pos - 1, word.size()) == word;
    }

    void skipFillerSlow(int& pos) const;
    // Appends one error line: the head parts, the tail and CR LF. A tail that quotes the
    // input from `tailPos` is reported as a quote (0: the tail is no excerpt, e.g. a key).
    void addError(std::initializer_list<QStringView> head, QStringView tail, int tailPos = 0);
    void addPositionError(QStringView what, int pos, QStringView tail, bool tailIsExcerpt);
    bool errorTextFull() const;
    void addMissingCloser(QStringView head);
    bool isWatched(const QString& key) const;
    void watch(const QString& key, int from, int to, const JsonValue& value);
    void addRejectedLiteral(QStringView what, int pos);
    bool openContainer(int& pos, char16_t open, QStringView name, bool restAsTail);
    // The members of an object start at `base` on the member stack; an object that outgrows
    // the linear limit moves into `large`, which keeps a hash index.
    bool isDuplicate(size_t base, const std::optional<JsonObject>& large, const QString& key) const;
    void addMember(size_t base, std::optional<JsonObject>& large, QString&& key, JsonValue&& value);
    JsonValue readNested(int& pos, int depth, bool object);

    const QString& m_text;
    const char16_t* m_chars;
    int m_length;
    QString& m_errors;
    ReadReport* m_report;
    // How many members with the watched key enclose the value being read.
    int m_watchDepth = 0;
    // Set when the read must end at once: too deep a nesting, or an array element that left
    // the position unchanged. Every open object and array then returns what it has.
    bool m_stopped = false;
    // Collects texts with escapes; emptied after each text so its buffer is reused.
    StringBuilder m_builder;
    ShortTextCache m_shortTexts;
    // Members and elements of the open objects and arrays, innermost last.
    std::vector<JsonObject::Member> m_memberStack;
    std::vector<JsonValue> m_itemStack;
};

void Reader::skipFillerSlow(int& pos) const {
    bool slashOrStar = false;
    bool inComment = false;
    bool inBlockComment = false;
    while (pos <= m_length) {
        const char16_t c = m_chars[pos - 1];
        if (c == u'\r' || c == u'\n') {
            if (!inBlockComment) {
                slashOrStar = false;
                inComment = false;
            }
        } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
            // blank
        } else if (c == u'/') {
            if (!inBlockComment) {
                if (slashOrStar) {
                    slashOrStar = false;
                    inComment = true;
                } else {
                    slashOrStar = true;
                    inComment = false;
                    inBlockComment = false;
                }
            } else if (slashOrStar) {
                slashOrStar = inComment = inBlockComment = false;
            }
        } else if (c == u'*') {
            if (slashOrStar) {
                slashOrStar = false;
                inComment = true;
                inBlockComment = true;
            } else {
                slashOrStar = true;
            }
        } else if (!inComment) {
            return;
        }
        ++pos;
    }
}

// Room for error lines: the closing line must still fit within the bound.
constexpr qsizetype kLineRoom = kMaxParseErrorText - kErrorTextCutOff.size() - 2;

// Only the closing line takes the error text past the room of the lines.
bool Reader::errorTextFull() const {
    return m_errors.size() > kLineRoom;
}

void Reader::addError(std::initializer_list<QStringView> head, QStringView tail, int tailPos) {
    if (errorTextFull()) {
        return;
    }
    qsizetype length = tail.size();
    for (QStringView part : head) {
        length += part.size();
    }
    // A line that does not fit is cut where the room ends (its CR LF still fits) and
    // followed by the closing line.
    qsizetype left = kLineRoom - m_errors.size() - 2;
    const bool fits = length <= left;
    if (fits || left > 0) {
        for (QStringView part : head) {
            m_errors.append(part.first(std::clamp<qsizetype>(left, 0, part.size())));
            left -= part.size();
        }
        const QStringView shown = tail.first(std::clamp<qsizetype>(left, 0, tail.size()));
        if (m_report && tailPos > 0 && !shown.isEmpty()) {
            m_report->quotes.push_back({m_errors.size(), tailPos, shown.size()});
        }
        m_errors.append(shown);
        m_errors.append(u"\r\n");
    }
    if (!fits) {
        m_errors.append(kErrorTextCutOff);
        m_errors.append(u"\r\n");
    }
}

void Reader::addPositionError(QStringView what, int pos, QStringView tail, bool tailIsExcerpt) {
    if (errorTextFull()) {
        return;
    }
    addError({what, u" at position ", QString::number(pos), u" : "}, tail, tailIsExcerpt ? pos : 0);
}

// "Missing '}': " or "Missing ']': " with the last 20 characters of the text.
void Reader::addMissingCloser(QStringView head) {
    const QStringView tail = last20();
    addError({head}, tail, m_length - int(tail.size()) + 1);
}

bool Reader::isWatched(const QString& key) const {
    return m_report && !m_report->watchedKey.isEmpty() && key == m_report->watchedKey;
}

// Reports the value of a member with the watched key.
void Reader::watch(const QString& key, int from, int to, const JsonValue& value) {
    if (!isWatched(key)) {
        return;
    }
    QString text;
    if (value.isText() || value.isNumber()) {
        text = value.toText();
    }
    m_report->watched.push_back({from, to, std::move(text)});
}

// A true, false or null that is not there: the error line quotes the rest of the text. Under
// the watched key the word that stands instead (up to a blank, quote, colon, comma, bracket,
// brace, parenthesis or slash) is reported as a watched value, so that it can be hidden.
void Reader::addRejectedLiteral(QStringView what, int pos) {
    addPositionError(what, pos, restFrom(pos), true);
    if (!m_report || m_watchDepth == 0) {
        return;
    }
    int end = pos;
    while (end <= m_length && !endsRejectedWord(m_chars[end - 1])) {
        ++end;
    }
    if (end > pos) {
        m_report->watched.push_back(
            {pos, end, QStringView(m_chars + pos - 1, end - pos).toString()});
    }
}

// Skips to the opening character; false (with the error line) when it is not there.
bool Reader::openContainer(int& pos, char16_t open, QStringView name, bool restAsTail) {
    skipFiller(pos);
    if (beyondEnd(pos) || m_chars[pos - 1] != open) {
        addPositionError(name, pos, restAsTail ? restFrom(pos) : next20From(pos), true);
        return false;
    }
    ++pos;
    return true;
}

bool Reader::isDuplicate(size_t base, const std::optional<JsonObject>& large,
                         const QString& key) const {
    if (large) {
        return large->contains(key);
    }
    for (size_t i = base; i < m_memberStack.size(); ++i) {
        const QString& other = m_memberStack[i].key;
        if (other.size() == key.size() && (other.constData() == key.constData() ||
                                           std::equal(key.begin(), key.end(), other.begin()))) {
            return true;
        }
    }
    return false;
}

void Reader::addMember(size_t base, std::optional<JsonObject>& large, QString&& key,
                       JsonValue&& value) {
    if (large) {
        large->add(key, std::move(value));
        return;
    }
    m_memberStack.emplace_back(std::move(key), std::move(value));
    if (m_memberStack.size() - base > size_t(JsonObject::kLinearLimit)) {
        large = JsonTreeBuilder::object(m_memberStack, base);
    }
}

JsonObject Reader::readObject(int& pos, int depth) {
    if (!openContainer(pos, u'{', u"Invalid Object", true)) {
        return JsonObject();
    }
    const size_t base = m_memberStack.size();
    std::optional<JsonObject> large;
    auto finish = [&] {
        return large ? std::move(*large) : JsonTreeBuilder::object(m_memberStack, base);
    };
    for (;;) {
        skipFiller(pos);
        if (at(pos) == u'}') {
            ++pos;
            return finish();
        }
        // After a comma a member is read even at the end of the text: an empty key with an
        // unset value (a duplicate when the object already has the empty key).
        if (at(pos) == u',') {
            ++pos;
            skipFiller(pos);
        } else if (beyondEnd(pos)) {
            addMissingCloser(u"Missing '}': ");
            return finish();
        }
        QString key = readKey(pos);
        skipFiller(pos);
        const int valueFrom = pos;
        const bool watched = isWatched(key);
        m_watchDepth += int(watched);
        JsonValue value = readValue(pos, depth);
        m_watchDepth -= int(watched);
        watch(key, valueFrom, pos, value);
        if (failure) {
            addError({*failure, u": "}, key);
            failure.reset();
            return finish();
        }
        if (m_stopped) {
            return finish();
        }
        if (isDuplicate(base, large, key)) {
            addError({u"Duplicate key: "}, key);
            return finish();
        }
        addMember(base, large, std::move(key), std::move(value));
    }
}

JsonArray Reader::readArray(int& pos, int depth) {
    if (!openContainer(pos, u'[', u"Invalid Array", false)) {
        return JsonArray();
    }
    const size_t base = m_itemStack.size();
    auto finish = [&] { return JsonTreeBuilder::array(m_itemStack, base); };
    for (;;) {
        skipFiller(pos);
        if (at(pos) == u']') {
            ++pos;
            return finish();
        }
        if (at(pos) == u',') {
            ++pos;
            skipFiller(pos);
        }
        if (beyondEnd(pos)) {
            addMissingCloser(u"Missing ']': ");
            return finish();
        }
        const int before = pos;
        JsonValue value = readValue(pos, depth);
        if (failure) {
            addError({*failure, u": "}, next20From(pos), pos);
            failure.reset();
            return finish();
        }
        if (pos == before) {
            // A bad literal: its line is recorded and reading on would meet it again.
            m_stopped = true;
        }
        if (m_stopped) {
            return finish();
        }
        m_itemStack.push_back(std::move(value));
    }
}

JsonValue Reader::readNested(int& pos, int depth, bool object) {
    if (depth >= kMaxNesting) {
        failure = QStringLiteral("Nesting deeper than %1 levels at position %2")
                      .arg(kMaxNesting)
                      .arg(pos);
        m_stopped = true;
        return JsonValue();
    }
    if (object) {
        return JsonValue(readObject(pos, depth + 1));
    }
    return JsonValue(readArray(pos, depth + 1));
}

JsonValue Reader::readValue(int& pos, int depth) {
    skipFiller(pos);
    switch (at(pos)) {
        case u'{':
            return readNested(pos, depth, true);
        case u'[':
            return readNested(pos, depth, false);
        case u'"':
        case u'\'':
            return JsonValue(readString(pos));
        case u't':
        case u'f':
            return JsonValue(readBoolean(pos));
        case u'n':
            return readNull(pos);
        default:
            return readNumber(pos);
    }
}

// The code unit of the (up to) four characters after "\u": the leading run of hex digits.
char16_t Reader::hexCodeUnit(int pos) const {
    char16_t code = 0;
    for (int i = 0; i < 4 && pos + i <= m_length; ++i) {
        const int digit = hexDigit(m_chars[pos - 1 + i]);
        if (digit < 0) {
            break;
        }
        code = char16_t(code * 16 + digit);
    }
    return code;
}

QString Reader::readString(int& pos) {
    skipFiller(pos);
    if (beyondEnd(pos)) {
        return QString();
    }
    const char16_t quote = m_chars[pos - 1];
    ++pos;
    // Plain runs are copied in one piece; a text without escapes needs no builder at all.
    int runStart = pos;
    while (pos <= m_length && m_chars[pos - 1] != quote && m_chars[pos - 1] != u'\\') {
        ++pos;
    }
    if (pos <= m_length && m_chars[pos - 1] == quote) {
        ++pos;
        return m_shortTexts.get(QStringView(m_chars + runStart - 1, pos - 1 - runStart));
    }
    m_builder.append(QStringView(m_chars + runStart - 1, pos - runStart));
    while (pos <= m_length) {
        const char16_t c = m_chars[pos - 1];
        if (c == u'\\') {
            ++pos;
            if (pos > m_length) {
                break;
            }
            const char16_t escaped = m_chars[pos - 1];
            if (const char16_t plain = unescaped(escaped)) {
                m_builder.append(QChar(plain));
                ++pos;
            } else if (escaped == u'u') {
                ++pos;
                m_builder.append(QChar(hexCodeUnit(pos)));
                // An escape cut off by the end of the text ends there, not past it.
                pos = std::min(pos + 4, m_length + 1);
            }
            // Any other character after the backslash is taken again as an ordinary one.
        } else if (c == quote) {
            ++pos;
            break;
        } else {
            m_builder.append(QChar(c));
            ++pos;
        }
    }
    QString result = m_builder.toString();
    m_builder.remove(0, m_builder.length());
    return result;
}

JsonValue Reader::readNumber(int& pos) {
    skipFiller(pos);
    const int start = pos;
    while (pos <= m_length && isNumberChar(m_chars[pos - 1])) {
        ++pos;
    }
    if (beyondEnd(pos)) {
        return JsonValue();
    }
    const QStringView number(m_chars + start - 1, pos - start);
    if (const std::optional<Decimal> value = Decimal::parse(number)) {
        return JsonValue(*value);
    }
    failure = (Decimal::isNumberSyntax(number) ? QStringLiteral("Number out of range at position ")
                                               : QStringLiteral("Invalid number at position ")) +
              QString::number(start);
    return JsonValue();
}

bool Reader::readBoolean(int& pos) {
    skipFiller(pos);
    if (startsWithAt(pos, u"true")) {
        pos += 4;
        return true;
    }
    if (startsWithAt(pos, u"false")) {
        pos += 5;
        return false;
    }
    addRejectedLiteral(u"Invalid Boolean", pos);
    return false;
}

JsonValue Reader::readNull(int& pos) {
    skipFiller(pos);
    if (startsWithAt(pos, u"null")) {
        pos += 4;
        return JsonValue::null();
    }
    addRejectedLiteral(u"Invalid null value", pos);
    return JsonValue();
}

// The usual key: a quoted run of plain characters, then filler and the colon. Reads it and
// returns true; false (position unchanged) for anything else.
bool Reader::readPlainQuotedKey(int& pos, QString& key) {
    const char16_t quote = at(pos);
    if (quote != u'"' && quote != u'\'') {
        return false;
    }
    int end = pos + 1;
    while (end <= m_length && !endsKeyRun(m_chars[end - 1])) {
        ++end;
    }
    if (end > m_length || m_chars[end - 1] != quote) {
        return false;
    }
    int after = end + 1;
    skipFiller(after);
    if (after > m_length || m_chars[after - 1] != u':') {
        return false;
    }
    key = m_shortTexts.get(QStringView(m_chars + pos, end - pos - 1));
    pos = after + 1;
    return true;
}

QString Reader::readKey(int& pos) {
    skipFiller(pos);
    if (QString key; readPlainQuotedKey(pos, key)) {
        return key;
    }
    return readKeyInRuns(pos);
}

// Any other key: runs of characters between quotes and blanks, up to the first colon outside
// quotes (or the end of the text).
QString Reader::readKeyInRuns(int& pos) {
    KeyRuns runs;
    KeyQuotes quotes;
    int runStart = pos;
    auto takeRun = [&] { runs.take(QStringView(m_chars + runStart - 1, pos - runStart)); };
    while (pos <= m_length) {
        const char16_t c = m_chars[pos - 1];
        if (c == u'"' || c == u'\'') {
            takeRun();
            if (!passKeyQuote(c, pos, quotes)) {
                const QString collected = runs.text(m_shortTexts);
                addPositionError(u"Invalid Key", pos, collected, false);
                return collected;
            }
            runStart = pos;
        } else if (c == u':') {
            if (!quotes.anyOpen()) {
                takeRun();
                ++pos;
                return runs.text(m_shortTexts);
            }
            ++pos;  // part of the key: stays in the run
        } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            takeRun();
            ++pos;
            runStart = pos;
        } else {
            skipKeyRun(pos);
        }
    }
    takeRun();
    return runs.text(m_shortTexts);
}

// A quote in a key opens or closes its kind; a closing one must be followed by filler and the
// colon (false when it is not).
bool Reader::passKeyQuote(char16_t quote, int& pos, KeyQuotes& quotes) {
    bool& open = quote == u'"' ? quotes.inDouble : quotes.inSingle;
    open = !open;
    ++pos;
    if (open) {
        return true;
    }
    skipFiller(pos);
    return !beyondEnd(pos) && m_chars[pos - 1] == u':';
}

void Reader::skipKeyRun(int& pos) const {
    do {
        ++pos;
    } while (pos <= m_length && !endsKeyRun(m_chars[pos - 1]));
}

}  // namespace

namespace {

JsonValue readTopLevel(const QString& text, ReadReport* report) {
    t_parseErrors.clear();
    Reader reader(text, report);
    int pos = 1;
    reader.skipFiller(pos);
    const QChar first = pos <= text.size() ? text.at(pos - 1) : QChar();
    if (first == u'{') {
        return JsonValue(reader.readObject(pos, 1));
    }
    if (first == u'[') {
        return JsonValue(reader.readArray(pos, 1));
    }
    t_parseErrors = QStringLiteral("Invalid JSON");
    return JsonValue();
}

}  // namespace

JsonValue parseJson(const QString& text) {
    return readTopLevel(text, nullptr);
}

JsonValue parseJson(const QString& text, ReadReport& report) {
    report.errors.clear();
    report.quotes.clear();
    report.watched.clear();
    JsonValue value = readTopLevel(text, &report);
    report.errors = t_parseErrors;
    return value;
}

QString parseErrors() {
    return t_parseErrors;
}

void skipFiller(const QString& text, int& pos) {
    Reader(text).skipFiller(pos);
}

JsonObject readObject(const QString& text, int& pos) {
    return Reader(text).readObject(pos, 1);
}

JsonArray readArray(const QString& text, int& pos) {
    return Reader(text).readArray(pos, 1);
}

JsonValue readValue(const QString& text, int& pos) {
    Reader reader(text);
    JsonValue value = reader.readValue(pos, 0);
    if (reader.failure) {
        throw JsonReadError(reader.failure->toStdString());
    }
    return value;
}

QString readString(const QString& text, int& pos) {
    return Reader(text).readString(pos);
}

JsonValue readNumber(const QString& text, int& pos) {
    Reader reader(text);
    JsonValue value = reader.readNumber(pos);
    if (reader.failure) {
        throw JsonReadError(reader.failure->toStdString());
    }
    return value;
}

bool readBoolean(const QString& text, int& pos) {
    return Reader(text).readBoolean(pos);
}

JsonValue readNull(const QString& text, int& pos) {
    return Reader(text).readNull(pos);
}

QString readKey(const QString& text, int& pos) {
    return Reader(text).readKey(pos);
}

}  // namespace JSON
