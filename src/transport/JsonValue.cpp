/*
 * Carries out the ownership, copying, comparing and converting of JSON trees, and the lookups in
 * their objects and arrays. A value is a tagged union: the kind says which union field is alive,
 * and an unset value owns nothing. Moves and copies both end in takeFrom, which expects an unset
 * target, so assignment first destroys the old content. Tree walks keep their open work in
 * explicit stacks instead of recursing. An object keeps its members in a vector and, once large, a
 * hash index of positions that must change together with it.
 */
#include "transport/JsonValue.h"

#include <new>

namespace {

// Room of a new object: most service objects have a handful of members.
constexpr size_t kInitialRoom = 8;

// One shared unset value lets lookups return a const reference even when nothing was found. It
// lives until the program ends, so the reference does not dangle.
const JsonValue& unsetValue() {
    static const JsonValue unset;
    return unset;
}

}  // namespace

JsonValue JsonValue::null() {
    JsonValue value;
    value.m_kind = Kind::Null;
    return value;
}

JsonValue::JsonValue(bool value) : m_kind(Kind::Boolean), m_bool(value) {}
// Integers are stored as Decimal too, so a value built from int 3 equals one built from the
// Decimal 3.
JsonValue::JsonValue(int value) : JsonValue(Decimal::fromInt(value)) {}
JsonValue::JsonValue(qint64 value) : JsonValue(Decimal::fromInt(value)) {}
JsonValue::JsonValue(const Decimal& value) : m_kind(Kind::Number), m_number(value) {}
JsonValue::JsonValue(const QString& value) : m_kind(Kind::Text), m_text(value) {}
JsonValue::JsonValue(QString&& value) : m_kind(Kind::Text), m_text(std::move(value)) {}
// Without this overload a string literal would become a boolean, because C++ prefers the built-in
// pointer-to-bool conversion to one through QString.
JsonValue::JsonValue(const char* utf8) : JsonValue(QString::fromUtf8(utf8)) {}
// The container sits on the heap and belongs to this value alone; destroy() deletes it. The union
// holds a pointer because JsonObject is still incomplete where JsonValue is declared.
JsonValue::JsonValue(JsonObject value)
    : m_kind(Kind::Object), m_object(new JsonObject(std::move(value))) {}
JsonValue::JsonValue(JsonArray value)
    : m_kind(Kind::Array), m_array(new JsonArray(std::move(value))) {}

JsonValue::JsonValue(const JsonValue& other) {
    copyTree(other, *this);
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        // The full copy is made before the old tree goes, so `other` may be a part of this tree,
        // and an exception while copying leaves this value as it was.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) {
        // `other` may live inside this tree: take it out before the old tree goes.
        JsonValue incoming(std::move(other));
        // Leaves this value unset, as takeFrom requires; takeFrom overwrites the union without
        // freeing what it held.
        destroy();
        takeFrom(incoming);
    }
    return *this;
}

void JsonValue::takeFrom(JsonValue& other) noexcept {
    switch (other.m_kind) {
        case Kind::Boolean:
            m_bool = other.m_bool;
            break;
        case Kind::Number:
            // No Decimal exists in the union yet, so it is constructed in place rather than
            // assigned to. The same holds for the text below.
            new (&m_number) Decimal(other.m_number);
            break;
        case Kind::Text:
            new (&m_text) QString(std::move(other.m_text));
            // The moved-from string still needs its destructor, and destroy() will not run it once
            // the kind is unset.
            other.m_text.~QString();
            break;
        case Kind::Object:
            m_object = other.m_object;
            break;
        case Kind::Array:
            m_array = other.m_array;
            break;
        case Kind::Unset:
        case Kind::Null:
            break;
    }
    m_kind = other.m_kind;
    // Gives up ownership: a container pointer now belongs to this value, and the unset kind keeps
    // the destructor of `other` from deleting it a second time.
    other.m_kind = Kind::Unset;
}

namespace {

// These two overloads let popLeafChildren treat object members and array items alike.
JsonValue& valueOf(JsonObject::Member& member) {
    return member.value;
}

JsonValue& valueOf(JsonValue& item) {
    return item;
}

}  // namespace

// Destroys the trailing children that have no children of their own; returns the last
// child when it has some (to be emptied first), else nullptr once all are gone.
template <typename Children>
JsonValue* JsonValue::popLeafChildren(Children& children) noexcept {
    while (!children.empty()) {
        JsonValue& last = valueOf(children.back());
        // An empty object or array counts as a leaf here, since destroying it goes no deeper.
        if (last.hasChildren()) {
            return &last;
        }
        children.pop_back();
    }
    return nullptr;
}

namespace {

// The open containers of a teardown; deep trees spill over into the heap.
class ContainerStack {
public:
    bool empty() const { return m_size == 0; }
    // With 16 entries the top is m_inline[15]; the 17th is the first one in m_more. The stack must
    // not be empty.
    JsonValue* top() const { return m_size <= kInline ? m_inline[m_size - 1] : m_more.back(); }
    void push(JsonValue* value) {
        if (m_size < kInline) {
            m_inline[m_size] = value;
        } else {
            m_more.push_back(value);
        }
        ++m_size;
    }
    void pop() {
        // Tested before the size drops: at 17 entries the top is in m_more, at 16 it is inline and
        // needs no removal.
        if (m_size > kInline) {
            m_more.pop_back();
        }
        --m_size;
    }

private:
    static constexpr size_t kInline = 16;
    // Left uninitialized; only slots below m_size are read.
    JsonValue* m_inline[kInline];
    std::vector<JsonValue*> m_more;
    size_t m_size = 0;
};

}  // namespace

// Empties the tree from its last leaves upwards, so that no destructor ever meets a child
// with children of its own: teardown never recurses, however deep the tree.
void JsonValue::releaseChildren() noexcept {
    // For [1,[2,3]] the outer array is opened, then the inner one, which loses 3 and 2 and is
    // closed. Back in the outer array the inner one is now an empty leaf, so it is popped, then 1.
    // The stored pointers stay valid because pop_back does not move the remaining children, and an
    // open container is removed from its parent only after it was closed.
    ContainerStack open;
    open.push(this);
    while (!open.empty()) {
        JsonValue* top = open.top();
        // Whatever is not an object here is an array: destroy() calls this only for a value with
        // children, and popLeafChildren returns only such values.
        JsonValue* nested = top->isObject() ? popLeafChildren(top->m_object->m_members)
                                            : popLeafChildren(top->m_array->m_items);
        if (nested != nullptr) {
            open.push(nested);
        } else {
            open.pop();
        }
    }
}

// Copies a leaf completely, but gives a container back empty; copyTree fills it in later.
JsonValue JsonValue::leafOrEmptyCopy(const JsonValue& from) {
    switch (from.m_kind) {
        case Kind::Unset:
            return JsonValue();
        case Kind::Null:
            return null();
        case Kind::Boolean:
            return JsonValue(from.m_bool);
        case Kind::Number:
            return JsonValue(from.m_number);
        case Kind::Text:
            return JsonValue(from.m_text);
        case Kind::Object:
            return JsonValue(JsonObject());
        case Kind::Array:
            break;
    }
    return JsonValue(JsonArray());
}

// Copies level by level with a work list instead of recursion.
void JsonValue::copyTree(const JsonValue& from, JsonValue& to) {
    struct Pending {
        const JsonValue* from;
        JsonValue* to;
    };
    std::vector<Pending> pending;
    auto copyNode = [&pending](const JsonValue& source, JsonValue& target) {
        JsonValue copy = leafOrEmptyCopy(source);
        target.takeFrom(copy);
        if (source.hasChildren()) {
            pending.push_back({&source, &target});
        }
    };
    copyNode(from, to);
    while (!pending.empty()) {
        // Taken by value, because copyNode may push to the list and overwrite or move the entry.
        const Pending next = pending.back();
        pending.pop_back();
        if (const JsonObject* sourceObject = next.from->asObject()) {
            JsonObject* target = next.to->asObject();
            // Sized once before any child is copied: the list keeps pointers to these elements,
            // and growing the vector later would leave them dangling. The new elements are unset,
            // as takeFrom needs.
            target->m_members.resize(sourceObject->m_members.size());
            // The index maps keys to positions, and the copy keeps the positions, so it can be
            // taken over unchanged.
            target->m_index = sourceObject->m_index;
            for (size_t i = 0; i < sourceObject->m_members.size(); ++i) {
                target->m_members[i].key = sourceObject->m_members[i].key;
                copyNode(sourceObject->m_members[i].value, target->m_members[i].value);
            }
        } else {
            const JsonArray* sourceArray = next.from->asArray();
            JsonArray* target = next.to->asArray();
            target->m_items.resize(sourceArray->m_items.size());
            for (size_t i = 0; i < sourceArray->m_items.size(); ++i) {
                copyNode(sourceArray->m_items[i], target->m_items[i]);
            }
        }
    }
}

QString JsonValue::toText() const {
    switch (kind()) {
        case Kind::Unset:
            return QString();
        case Kind::Boolean:
            return m_bool ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number:
            return m_number.toString();
        case Kind::Text:
            return m_text;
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
            return m_bool;
        case Kind::Number:
            return !m_number.isZero();
        // Text ends here too, even "true", as do null, objects and arrays.
        default:
            throw JsonConversionError("value has no boolean form");
    }
}

Decimal JsonValue::toNumber() const {
    switch (kind()) {
        case Kind::Unset:
            return Decimal();
        case Kind::Number:
            return m_number;
        case Kind::Text:
            if (const auto number = Decimal::parse(m_text)) {
                return *number;
            }
            throw JsonConversionError("text is not a number");
        // A boolean has no number form, although toBool accepts a number.
        default:
            throw JsonConversionError("value has no number form");
    }
}

// Expects two leaves of the same kind, which operator== has checked. Unset and null carry no
// content, so equal kinds are enough for them.
bool JsonValue::sameLeaf(const JsonValue& a, const JsonValue& b) {
    switch (a.m_kind) {
        case Kind::Boolean:
            return a.m_bool == b.m_bool;
        case Kind::Number:
            return a.m_number == b.m_number;
        case Kind::Text:
            return a.m_text == b.m_text;
        default:
            return true;
    }
}

// Compares pairs of values from a work list, so deep trees do not recurse.
bool operator==(const JsonValue& a, const JsonValue& b) {
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // Nothing is converted for a comparison: the number 1 differs from the text "1", and unset
        // differs from null.
        if (x->kind() != y->kind()) {
            return false;
        }
        if (const JsonObject* ox = x->asObject()) {
            const JsonObject* oy = y->asObject();
            if (ox->count() != oy->count()) {
                return false;
            }
            for (int i = 0; i < ox->count(); ++i) {
                // Members are compared by position, so {"a":1,"b":2} and {"b":2,"a":1} are not
                // equal.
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
            // Testing one iterator is enough, as the counts are equal.
            for (auto ix = ax->begin(), iy = ay->begin(); ix != ax->end(); ++ix, ++iy) {
                pending.emplace_back(&*ix, &*iy);
            }
        } else if (!JsonValue::sameLeaf(*x, *y)) {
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
    if (m_members.empty()) {
        // An object that never gets a member allocates no room for them.
        m_members.reserve(kInitialRoom);
    }
    // The vector may reallocate here, so references and pointers obtained earlier from value(),
    // find() or valueAt() must not be used after an add.
    m_members.push_back(Member{key, std::move(value)});
    if (count() > kLinearLimit) {
        // The 33rd member finds the index empty and has all 33 entered at once; the 34th only adds
        // its own position, 33.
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

// The pointer holds until members are added or removed. Changing the value through it does not
// touch the index, which knows only keys and positions.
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
        // Members behind the removed one have moved down by one, so their indexed positions are
        // stale and the index is built anew.
        rebuildIndex();
    } else {
        // At 32 members or fewer the index must be empty, because indexOf relies on any non-empty
        // index instead of scanning.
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

// A non-empty index is taken as complete: a key missing from it is reported absent without a look
// at the members.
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
    // Index 1 is the first element; 0, negative numbers and count() + 1 give the shared unset
    // value.
    if (index1 < 1 || index1 > count()) {
        return unsetValue();
    }
    return m_items[size_t(index1 - 1)];
}

// Like item(), but for changing the element; an append may reallocate the items and invalidate the
// pointer.
JsonValue* JsonArray::itemAt(int index1) {
    if (index1 < 1 || index1 > count()) {
        return nullptr;
    }
    return &m_items[size_t(index1 - 1)];
}
