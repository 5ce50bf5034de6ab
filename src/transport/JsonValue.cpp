#include "JsonValue.h"

#include <type_traits>

namespace {

// Objects with up to this many members are searched linearly; larger ones get a hash index.
constexpr int kLinearLimit = 8;

const JsonValue& unsetValue() {
    static const JsonValue unset;
    return unset;
}

}  // namespace

JsonValue JsonValue::null() {
    JsonValue value;
    value.m_data = NullTag{};
    return value;
}

JsonValue::JsonValue(bool value) : m_data(value) {}
JsonValue::JsonValue(int value) : m_data(Decimal::fromInt(value)) {}
JsonValue::JsonValue(qint64 value) : m_data(Decimal::fromInt(value)) {}
JsonValue::JsonValue(const Decimal& value) : m_data(value) {}
JsonValue::JsonValue(const QString& value) : m_data(value) {}
JsonValue::JsonValue(QString&& value) : m_data(std::move(value)) {}
JsonValue::JsonValue(const char* utf8) : m_data(QString::fromUtf8(utf8)) {}
JsonValue::JsonValue(JsonObject value) : m_data(std::make_unique<JsonObject>(std::move(value))) {}
JsonValue::JsonValue(JsonArray value) : m_data(std::make_unique<JsonArray>(std::move(value))) {}

JsonValue::JsonValue(const JsonValue& other) {
    copyTree(other, *this);
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonValue::JsonValue(JsonValue&& other) noexcept : m_data(std::move(other.m_data)) {
    other.m_data = std::monostate{};
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) {
        // `other` may live inside this tree: take it out before the old tree goes.
        Data incoming = std::move(other.m_data);
        other.m_data = std::monostate{};
        JsonValue old(std::move(*this));
        m_data = std::move(incoming);
    }
    return *this;
}

// Takes the nested containers apart one level at a time so that teardown never recurses.
JsonValue::~JsonValue() {
    if (!isObject() && !isArray()) {
        return;
    }
    std::vector<JsonValue> pending;
    moveChildContainersTo(pending);
    while (!pending.empty()) {
        JsonValue value = std::move(pending.back());
        pending.pop_back();
        value.moveChildContainersTo(pending);
    }
}

void JsonValue::moveChildContainersTo(std::vector<JsonValue>& pending) {
    auto takeIfContainer = [&pending](JsonValue& child) {
        if (child.isObject() || child.isArray()) {
            pending.push_back(std::move(child));
        }
    };
    if (JsonObject* object = asObject()) {
        for (auto& member : object->m_members) {
            takeIfContainer(member.value);
        }
    } else if (JsonArray* array = asArray()) {
        for (auto& item : array->m_items) {
            takeIfContainer(item);
        }
    }
}

namespace {

template <typename Data>
Data shallowCopy(const Data& data) {
    return std::visit(
        [](const auto& held) -> Data {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::unique_ptr<JsonObject>>) {
                return std::make_unique<JsonObject>();
            } else if constexpr (std::is_same_v<T, std::unique_ptr<JsonArray>>) {
                return std::make_unique<JsonArray>();
            } else {
                return held;
            }
        },
        data);
}

}  // namespace

// Copies level by level with a work list instead of recursion.
void JsonValue::copyTree(const JsonValue& from, JsonValue& to) {
    struct Pending {
        const JsonValue* from;
        JsonValue* to;
    };
    to.m_data = shallowCopy(from.m_data);
    std::vector<Pending> pending;
    if (from.isObject() || from.isArray()) {
        pending.push_back({&from, &to});
    }
    auto copyChild = [&pending](const JsonValue& source, JsonValue& target) {
        target.m_data = shallowCopy(source.m_data);
        if (source.isObject() || source.isArray()) {
            pending.push_back({&source, &target});
        }
    };
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        if (const JsonObject* sourceObject = next.from->asObject()) {
            JsonObject* target = next.to->asObject();
            target->m_members.resize(sourceObject->m_members.size());
            target->m_index = sourceObject->m_index;
            for (size_t i = 0; i < sourceObject->m_members.size(); ++i) {
                target->m_members[i].key = sourceObject->m_members[i].key;
                copyChild(sourceObject->m_members[i].value, target->m_members[i].value);
            }
        } else {
            const JsonArray* sourceArray = next.from->asArray();
            JsonArray* target = next.to->asArray();
            target->m_items.resize(sourceArray->m_items.size());
            for (size_t i = 0; i < sourceArray->m_items.size(); ++i) {
                copyChild(sourceArray->m_items[i], target->m_items[i]);
            }
        }
    }
}

QString JsonValue::toText() const {
    switch (kind()) {
        case Kind::Unset:
            return QString();
        case Kind::Boolean:
            return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number:
            return std::get<Decimal>(m_data).toString();
        case Kind::Text:
            return std::get<QString>(m_data);
        case Kind::Null:
            throw JsonConversionError("null has no text form");
        case Kind::Object:
        case Kind::Array:
            break;
    }
    throw JsonConversionError("an object or array has no text form");
}

bool JsonValue::toBool() const {
    switch (kind()) {
        case Kind::Unset:
            return false;
        case Kind::Boolean:
            return std::get<bool>(m_data);
        case Kind::Number:
            return !std::get<Decimal>(m_data).isZero();
        default:
            throw JsonConversionError("value has no boolean form");
    }
}

Decimal JsonValue::toNumber() const {
    switch (kind()) {
        case Kind::Unset:
            return Decimal();
        case Kind::Number:
            return std::get<Decimal>(m_data);
        case Kind::Text:
            if (const auto number = Decimal::parse(std::get<QString>(m_data))) {
                return *number;
            }
            throw JsonConversionError("text is not a number");
        default:
            throw JsonConversionError("value has no number form");
    }
}

const JsonObject* JsonValue::asObject() const {
    const auto* held = std::get_if<std::unique_ptr<JsonObject>>(&m_data);
    return held ? held->get() : nullptr;
}

JsonObject* JsonValue::asObject() {
    auto* held = std::get_if<std::unique_ptr<JsonObject>>(&m_data);
    return held ? held->get() : nullptr;
}

const JsonArray* JsonValue::asArray() const {
    const auto* held = std::get_if<std::unique_ptr<JsonArray>>(&m_data);
    return held ? held->get() : nullptr;
}

JsonArray* JsonValue::asArray() {
    auto* held = std::get_if<std::unique_ptr<JsonArray>>(&m_data);
    return held ? held->get() : nullptr;
}

// Compares pairs of values from a work list, so deep trees do not recurse.
bool operator==(const JsonValue& a, const JsonValue& b) {
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->kind() != y->kind()) {
            return false;
        }
        if (const JsonObject* ox = x->asObject()) {
            const JsonObject* oy = y->asObject();
            if (ox->count() != oy->count()) {
                return false;
            }
            for (int i = 0; i < ox->count(); ++i) {
                if (ox->keyAt(i) != oy->keyAt(i)) {
                    return false;
                }
                pending.emplace_back(&ox->valueAt(i), &oy->valueAt(i));
            }
        } else if (const JsonArray* ax = x->asArray()) {
            const JsonArray* ay = y->asArray();
            if (ax->count() != ay->count()) {
                return false;
            }
            for (auto ix = ax->begin(), iy = ay->begin(); ix != ax->end(); ++ix, ++iy) {
                pending.emplace_back(&*ix, &*iy);
            }
        } else if (x->m_data != y->m_data) {
            return false;
        }
    }
    return true;
}

bool operator==(const JsonObject& a, const JsonObject& b) {
    if (a.count() != b.count()) {
        return false;
    }
    for (int i = 0; i < a.count(); ++i) {
        if (a.keyAt(i) != b.keyAt(i) || !(a.valueAt(i) == b.valueAt(i))) {
            return false;
        }
    }
    return true;
}

bool operator==(const JsonArray& a, const JsonArray& b) {
    if (a.count() != b.count()) {
        return false;
    }
    for (size_t i = 0; i < a.m_items.size(); ++i) {
        if (!(a.m_items[i] == b.m_items[i])) {
            return false;
        }
    }
    return true;
}

bool JsonObject::add(const QString& key, JsonValue value) {
    if (indexOf(key) >= 0) {
        return false;
    }
    m_members.push_back(Member{key, std::move(value)});
    if (count() > kLinearLimit) {
        if (m_index.isEmpty()) {
            rebuildIndex();
        } else {
            m_index.insert(key, count() - 1);
        }
    }
    return true;
}

const JsonValue& JsonObject::value(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? unsetValue() : m_members[size_t(i)].value;
}

JsonValue* JsonObject::find(const QString& key) {
    const int i = indexOf(key);
    return i < 0 ? nullptr : &m_members[size_t(i)].value;
}

bool JsonObject::remove(const QString& key) {
    const int i = indexOf(key);
    if (i < 0) {
        return false;
    }
    m_members.erase(m_members.begin() + i);
    if (count() > kLinearLimit) {
        rebuildIndex();
    } else {
        m_index.clear();
    }
    return true;
}

QStringList JsonObject::keys() const {
    QStringList result;
    result.reserve(count());
    for (const auto& member : m_members) {
        result.append(member.key);
    }
    return result;
}

int JsonObject::indexOf(const QString& key) const {
    if (!m_index.isEmpty()) {
        return m_index.value(key, -1);
    }
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].key == key) {
            return int(i);
        }
    }
    return -1;
}

void JsonObject::rebuildIndex() {
    m_index.clear();
    m_index.reserve(count());
    for (int i = 0; i < count(); ++i) {
        m_index.insert(m_members[size_t(i)].key, i);
    }
}

const JsonValue& JsonArray::item(int index1) const {
    if (index1 < 1 || index1 > count()) {
        return unsetValue();
    }
    return m_items[size_t(index1 - 1)];
}

JsonValue* JsonArray::itemAt(int index1) {
    if (index1 < 1 || index1 > count()) {
        return nullptr;
    }
    return &m_items[size_t(index1 - 1)];
}
