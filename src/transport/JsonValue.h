#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "Decimal.h"

class JsonObject;
class JsonArray;

// A value that has no requested form (null as text, an object as a number...).
class JsonConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of a JSON tree: unset, null, boolean, number, text, object or array.
// Copies are deep. Copying, comparing and destroying never recurse, however deep the tree.
class JsonValue {
public:
    enum class Kind { Unset, Null, Boolean, Number, Text, Object, Array };

    JsonValue() = default;  // unset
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
    JsonValue(JsonValue&& other) noexcept;  // leaves `other` unset
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isUnset() const { return kind() == Kind::Unset; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isText() const { return kind() == Kind::Text; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    // Text form: a text is itself, a number its plain decimal text, unset the empty text,
    // a boolean "True" or "False" (never the JSON literal, so it never equals the text "true").
    // Null, objects and arrays throw JsonConversionError.
    QString toText() const;
    // A boolean is itself, a number is true when not zero, unset is false; else throws.
    bool toBool() const;
    // A number is itself, a text is read as a number, unset is zero; else throws.
    Decimal toNumber() const;

    const JsonObject* asObject() const;
    JsonObject* asObject();
    const JsonArray* asArray() const;
    JsonArray* asArray();

    // Deep equality; numbers compare by value.
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    using Data = std::variant<std::monostate, NullTag, bool, Decimal, QString,
                              std::unique_ptr<JsonObject>, std::unique_ptr<JsonArray>>;

    void moveChildContainersTo(std::vector<JsonValue>& pending);
    static void copyTree(const JsonValue& from, JsonValue& to);

    Data m_data;
};

// Members with unique, case-sensitive keys in order of addition. Lookups use a hash index
// once the object has more than a few members.
class JsonObject {
public:
    struct Member {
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

private:
    int indexOf(const QString& key) const;
    void rebuildIndex();

    std::vector<Member> m_members;
    QHash<QString, int> m_index;  // filled only above kLinearLimit members

    friend class JsonValue;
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
};
