#include "JsonReader.h"

#include <optional>

#include "cStringBuilder.h"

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

bool isFillerStart(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')' ||
           c == u'/' || c == u'*';
}

// One read over one text. Positions are 1-based; `depth` counts the open objects and arrays.
class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text),
          m_chars(reinterpret_cast<const char16_t*>(text.constData())),
          m_length(int(text.size())),
          m_errors(t_parseErrors) {}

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
    void addError(std::initializer_list<QStringView> parts);
    void addPositionError(QStringView what, int pos, QStringView tail);
    bool openContainer(int& pos, char16_t open, QStringView name, bool restAsTail);
    JsonValue readNested(int& pos, int depth, bool object);

    const QString& m_text;
    const char16_t* m_chars;
    int m_length;
    QString& m_errors;
    // Set when the read must end at once: too deep a nesting, or an array element that left
    // the position unchanged. Every open object and array then returns what it has.
    bool m_stopped = false;
    // Collects texts with escapes; emptied after each text so its buffer is reused.
    cStringBuilder m_builder;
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

// Appends one error line made of the parts and CR LF.
void Reader::addError(std::initializer_list<QStringView> parts) {
    for (QStringView part : parts) {
        m_errors.append(part);
    }
    m_errors.append(u"\r\n");
}

void Reader::addPositionError(QStringView what, int pos, QStringView tail) {
    addError({what, u" at position ", QString::number(pos), u" : ", tail});
}

// Skips to the opening character; false (with the error line) when it is not there.
bool Reader::openContainer(int& pos, char16_t open, QStringView name, bool restAsTail) {
    skipFiller(pos);
    if (beyondEnd(pos) || m_chars[pos - 1] != open) {
        addPositionError(name, pos, restAsTail ? restFrom(pos) : next20From(pos));
        return false;
    }
    ++pos;
    return true;
}

JsonObject Reader::readObject(int& pos, int depth) {
    JsonObject object;
    if (!openContainer(pos, u'{', u"Invalid Object", true)) {
        return object;
    }
    for (;;) {
        skipFiller(pos);
        if (at(pos) == u'}') {
            ++pos;
            return object;
        }
        if (at(pos) == u',') {
            ++pos;
            skipFiller(pos);
        }
        if (beyondEnd(pos)) {
            addError({u"Missing '}': ", last20()});
            return object;
        }
        QString key = readKey(pos);
        JsonValue value = readValue(pos, depth);
        if (failure) {
            addError({*failure, u": ", key});
            failure.reset();
            return object;
        }
        if (m_stopped) {
            return object;
        }
        if (!object.add(key, std::move(value))) {
            addError({u"Duplicate key: ", key});
            return object;
        }
    }
}

JsonArray Reader::readArray(int& pos, int depth) {
    JsonArray array;
    if (!openContainer(pos, u'[', u"Invalid Array", false)) {
        return array;
    }
    for (;;) {
        skipFiller(pos);
        if (at(pos) == u']') {
            ++pos;
            return array;
        }
        if (at(pos) == u',') {
            ++pos;
            skipFiller(pos);
        }
        if (beyondEnd(pos)) {
            addError({u"Missing ']': ", last20()});
            return array;
        }
        const int before = pos;
        JsonValue value = readValue(pos, depth);
        if (failure) {
            addError({*failure, u": ", next20From(pos)});
            failure.reset();
            return array;
        }
        if (pos == before) {
            // A bad literal: its line is recorded and reading on would meet it again.
            m_stopped = true;
        }
        if (m_stopped) {
            return array;
        }
        array.append(std::move(value));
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
        return m_text.mid(runStart - 1, pos - 1 - runStart);
    }
    m_builder.Append(QStringView(m_chars + runStart - 1, pos - runStart));
    while (pos <= m_length) {
        const char16_t c = m_chars[pos - 1];
        if (c == u'\\') {
            ++pos;
            if (pos > m_length) {
                break;
            }
            const char16_t escaped = m_chars[pos - 1];
            switch (escaped) {
                case u'"':
                case u'\\':
                case u'/':
                case u'\'':
                    m_builder.Append(QChar(escaped));
                    ++pos;
                    break;
                case u'b':
                    m_builder.Append(QChar(u'\b'));
                    ++pos;
                    break;
                case u'f':
                    m_builder.Append(QChar(u'\f'));
                    ++pos;
                    break;
                case u'n':
                    m_builder.Append(QChar(u'\n'));
                    ++pos;
                    break;
                case u'r':
                    m_builder.Append(QChar(u'\r'));
                    ++pos;
                    break;
                case u't':
                    m_builder.Append(QChar(u'\t'));
                    ++pos;
                    break;
                case u'u': {
                    ++pos;
                    char16_t code = 0;
                    for (int i = 0; i < 4 && pos + i <= m_length; ++i) {
                        const int digit = hexDigit(m_chars[pos - 1 + i]);
                        if (digit < 0) {
                            break;
                        }
                        code = char16_t(code * 16 + digit);
                    }
                    m_builder.Append(QChar(code));
                    pos += 4;
                    break;
                }
                default:
                    // Unknown escape: the character is taken again as an ordinary one.
                    break;
            }
        } else if (c == quote) {
            ++pos;
            break;
        } else {
            m_builder.Append(QChar(c));
            ++pos;
        }
    }
    QString result = m_builder.toString();
    m_builder.Remove(0, m_builder.Length());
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
    addPositionError(u"Invalid Boolean", pos, restFrom(pos));
    return false;
}

JsonValue Reader::readNull(int& pos) {
    skipFiller(pos);
    if (startsWithAt(pos, u"null")) {
        pos += 4;
        return JsonValue::null();
    }
    addPositionError(u"Invalid null value", pos, restFrom(pos));
    return JsonValue();
}

QString Reader::readKey(int& pos) {
    bool inDoubleQuotes = false;
    bool inSingleQuotes = false;
    skipFiller(pos);
    QString key;
    int runStart = pos;
    auto takeRun = [&] {
        if (pos > runStart) {
            key.append(QStringView(m_chars + runStart - 1, pos - runStart));
        }
    };
    while (pos <= m_length) {
        const char16_t c = m_chars[pos - 1];
        if (c == u'"' || c == u'\'') {
            takeRun();
            bool& flag = c == u'"' ? inDoubleQuotes : inSingleQuotes;
            flag = !flag;
            ++pos;
            if (!flag) {
                skipFiller(pos);
                if (beyondEnd(pos) || m_chars[pos - 1] != u':') {
                    addPositionError(u"Invalid Key", pos, key);
                    return key;
                }
            }
            runStart = pos;
        } else if (c == u':') {
            takeRun();
            ++pos;
            if (!inDoubleQuotes && !inSingleQuotes) {
                return key;
            }
            key.append(QChar(u':'));
            runStart = pos;
        } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            takeRun();
            ++pos;
            runStart = pos;
        } else {
            ++pos;
        }
    }
    takeRun();
    return key;
}

}  // namespace

JsonValue ParseJson(const QString& text) {
    t_parseErrors.clear();
    Reader reader(text);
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

QString GetParseErrors() {
    return t_parseErrors;
}

void SkipFiller(const QString& text, int& pos) {
    Reader(text).skipFiller(pos);
}

JsonObject ReadObject(const QString& text, int& pos) {
    return Reader(text).readObject(pos, 1);
}

JsonArray ReadArray(const QString& text, int& pos) {
    return Reader(text).readArray(pos, 1);
}

JsonValue ReadValue(const QString& text, int& pos) {
    Reader reader(text);
    JsonValue value = reader.readValue(pos, 0);
    if (reader.failure) {
        throw JsonReadError(reader.failure->toStdString());
    }
    return value;
}

QString ReadString(const QString& text, int& pos) {
    return Reader(text).readString(pos);
}

JsonValue ReadNumber(const QString& text, int& pos) {
    Reader reader(text);
    JsonValue value = reader.readNumber(pos);
    if (reader.failure) {
        throw JsonReadError(reader.failure->toStdString());
    }
    return value;
}

bool ReadBoolean(const QString& text, int& pos) {
    return Reader(text).readBoolean(pos);
}

JsonValue ReadNull(const QString& text, int& pos) {
    return Reader(text).readNull(pos);
}

QString ReadKey(const QString& text, int& pos) {
    return Reader(text).readKey(pos);
}

}  // namespace JSON
