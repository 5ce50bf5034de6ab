#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "money/Decimal.h"

class JsonObject;
class JsonArray;

// A value that has no requested form (null as text, an object as a number...).
class JsonConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of a JSON tree: unset, null, boolean, number, text, object or array.
// Copies are deep. Copying, comparing and destroying never recurse, however deep the tree.
// A moved-from value is unset.
class JsonValue {
public:
    enum class Kind : quint8 { Unset, Null, Boolean, Number, Text, Object, Array };

    JsonValue() noexcept {}  // unset
    static JsonValue null();
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(qint64 value);
    JsonValue(const Decimal& value);
    JsonValue(const QString& value);
    JsonValue(QString&& value);
    JsonValue(const char* utf8);  // a text, never a boolean
    JsonValue(JsonObject value);
    JsonValue(JsonArray value);

    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept { takeFrom(other); }
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue() { destroy(); }

    Kind kind() const { return m_kind; }
    bool isUnset() const { return m_kind == Kind::Unset; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBool() const { return m_kind == Kind::Boolean; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isObject() const { return m_kind == Kind::Object; }
    bool isArray() const { return m_kind == Kind::Array; }

    // Text form: a text is itself, a number its plain decimal text, unset the empty text,
    // a boolean "True" or "False" (never the JSON literal, so it never equals the text "true").
    // Null, objects and arrays throw JsonConversionError.
    QString toText() const;
    // A boolean is itself, a number is true when not zero, unset is false; else throws.
    bool toBool() const;
    // A number is itself, a text is read as a number, unset is zero; else throws.
    Decimal toNumber() const;

    const JsonObject* asObject() const { return isObject() ? m_object : nullptr; }
    JsonObject* asObject() { return isObject() ? m_object : nullptr; }
    const JsonArray* asArray() const { return isArray() ? m_array : nullptr; }
    JsonArray* asArray() { return isArray() ? m_array : nullptr; }

    // Deep equality; numbers compare by value.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    // Moves other's value into this unset value; other becomes unset.
    void takeFrom(JsonValue& other) noexcept;
    // Frees the held value and leaves this unset.
    void destroy() noexcept;
    bool hasChildren() const;
    void releaseChildren() noexcept;
    template <typename Children>
    static JsonValue* popLeafChildren(Children& children) noexcept;
    static JsonValue leafOrEmptyCopy(const JsonValue& from);
    static void copyTree(const JsonValue& from, JsonValue& to);
    static bool sameLeaf(const JsonValue& a, const JsonValue& b);

    Kind m_kind = Kind::Unset;
    union {
        bool m_bool;
        Decimal m_number;
        QString m_text;
        JsonObject* m_object;
        JsonArray* m_array;
    };
};

// Members with unique, case-sensitive keys in order of addition. Lookups use a hash index
// once the object has more than kLinearLimit members.
class JsonObject {
public:
    struct Member {
        Member() = default;
        Member(QString k, JsonValue v) : key(std::move(k)), value(std::move(v)) {}
        QString key;
        JsonValue value;
    };

    JsonObject() = default;
    JsonObject(const JsonObject& other) = default;
    JsonObject& operator=(const JsonObject& other) = default;
    JsonObject(JsonObject&& other) noexcept = default;
    JsonObject& operator=(JsonObject&& other) noexcept = default;

    // Adds a member at the end; false (and nothing changes) when the key is present.
    bool add(const QString& key, JsonValue value);
    // The member's value, or unset when the key is absent.
    const JsonValue& value(const QString& key) const;
    // The member's value for changing it in place, or nullptr when absent.
    JsonValue* find(const QString& key);
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    bool remove(const QString& key);
    int count() const { return int(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }
    QStringList keys() const;

    // Positional access from 0 in order of addition.
    const QString& keyAt(int i) const { return m_members[size_t(i)].key; }
    const JsonValue& valueAt(int i) const { return m_members[size_t(i)].value; }
    JsonValue& valueAt(int i) { return m_members[size_t(i)].value; }

    std::vector<Member>::const_iterator begin() const { return m_members.begin(); }
    std::vector<Member>::const_iterator end() const { return m_members.end(); }

    friend bool operator==(const JsonObject& a, const JsonObject& b);

    // Objects with up to this many members are searched linearly; larger ones get a hash index.
    static constexpr int kLinearLimit = 32;

private:
    int indexOf(const QString& key) const;
    void rebuildIndex();

    std::vector<Member> m_members;
    QHash<QString, int> m_index;  // filled only above kLinearLimit members

    friend class JsonValue;
    friend class JsonTreeBuilder;
};

// Elements in order of addition; item() counts from 1.
class JsonArray {
public:
    void append(JsonValue value) { m_items.push_back(std::move(value)); }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // The element at the 1-based index, or unset when the index is outside 1..count().
    const JsonValue& item(int index1) const;
    JsonValue* itemAt(int index1);

    std::vector<JsonValue>::const_iterator begin() const { return m_items.begin(); }
    std::vector<JsonValue>::const_iterator end() const { return m_items.end(); }
    std::vector<JsonValue>::iterator begin() { return m_items.begin(); }
    std::vector<JsonValue>::iterator end() { return m_items.end(); }

    friend bool operator==(const JsonArray& a, const JsonArray& b);

private:
    std::vector<JsonValue> m_items;

    friend class JsonValue;
    friend class JsonTreeBuilder;
};

inline bool JsonValue::hasChildren() const {
    return (isObject() && !m_object->m_members.empty()) || (isArray() && !m_array->m_items.empty());
}

inline void JsonValue::destroy() noexcept {
    switch (m_kind) {
        case Kind::Text:
            m_text.~QString();
            break;
        case Kind::Object:
        case Kind::Array:
            if (hasChildren()) {
                releaseChildren();
            }
            if (isObject()) {
                delete m_object;
            } else {
                delete m_array;
            }
            break;
        default:
            break;
    }
    m_kind = Kind::Unset;
}
