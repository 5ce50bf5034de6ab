#include "transport/JsonWriter.h"

#include <vector>

#include "transport/JsonEscapes.h"
#include "transport/StringBuilder.h"

namespace JSON {

namespace {

bool isWrittenAsIs(char16_t c) {
    return c >= 0x20 && c <= 0x7E && c != u'"' && c != u'\\' && c != u'/';
}

void appendEscape(StringBuilder& out, char16_t c) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    if (const char16_t sign = escapeSign(c)) {
        const char16_t escape[] = {u'\\', sign};
        out.append(QStringView(escape, 2));
        return;
    }
    const char16_t escape[] = {
        u'\\',        u'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF],
        kHex[c & 0xF]};
    out.append(QStringView(escape, 6));
}

// Plain runs go into the builder in one piece; every other character as its escape.
void appendEscaped(StringBuilder& out, QStringView text) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype length = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (isWrittenAsIs(chars[i])) {
            continue;
        }
        out.append(QStringView(chars + runStart, i - runStart));
        appendEscape(out, chars[i]);
        runStart = i + 1;
    }
    out.append(QStringView(chars + runStart, length - runStart));
}

class Writer {
public:
    explicit Writer(StringBuilder& out) : m_out(out) {}

    // Writes with a stack of open objects and arrays, so any depth is fine.
    void write(const JsonValue& root) {
        writeOrOpen(root);
        while (!m_open.empty()) {
            Open& top = m_open.back();
            const int index = top.next++;
            if (const JsonObject* object = top.value->asObject()) {
                if (index == object->count()) {
                    m_out.append(QChar(u'}'));
                    m_open.pop_back();
                    continue;
                }
                writeSeparator(index);
                m_out.append(QChar(u'"'));
                m_out.append(object->keyAt(index));
                m_out.append(QStringView(u"\":"));
                writeOrOpen(object->valueAt(index));
            } else {
                const JsonArray* array = top.value->asArray();
                if (index == array->count()) {
                    m_out.append(QChar(u']'));
                    m_open.pop_back();
                    continue;
                }
                writeSeparator(index);
                writeOrOpen(array->item(index + 1));
            }
        }
    }

private:
    struct Open {
        const JsonValue* value;
        int next;
    };

    void writeSeparator(int index) {
        if (index > 0) {
            m_out.append(QChar(u','));
        }
    }

    // Writes a scalar whole; an object or array gets its opening sign and is left open.
    void writeOrOpen(const JsonValue& value) {
        switch (value.kind()) {
            case JsonValue::Kind::Unset:
                break;
            case JsonValue::Kind::Null:
                m_out.append(QStringView(u"null"));
                break;
            case JsonValue::Kind::Boolean:
                m_out.append(value.toBool() ? QStringView(u"true") : QStringView(u"false"));
                break;
            case JsonValue::Kind::Number: {
                char16_t digits[Decimal::kMaxTextLength];
                const int length = value.toNumber().toChars(digits);
                m_out.append(QStringView(digits, length));
                break;
            }
            case JsonValue::Kind::Text:
                m_out.append(QChar(u'"'));
                appendEscaped(m_out, value.toText());
                m_out.append(QChar(u'"'));
                break;
            case JsonValue::Kind::Object:
                m_out.append(QChar(u'{'));
                m_open.push_back({&value, 0});
                break;
            case JsonValue::Kind::Array:
                m_out.append(QChar(u'['));
                m_open.push_back({&value, 0});
                break;
        }
    }

    StringBuilder& m_out;
    std::vector<Open> m_open;
};

}  // namespace

QString writeJson(const JsonValue& value) {
    StringBuilder out;
    Writer(out).write(value);
    return out.toString();
}

QString escapeJsonText(const QString& text) {
    StringBuilder out;
    appendEscaped(out, text);
    return out.toString();
}

}  // namespace JSON
