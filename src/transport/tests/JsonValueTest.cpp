/*
 * Pins down how the JSON tree types behave: a value holds one of several kinds, an object keeps
 * its members in the order they were added, and an array counts its items from one. Small literal
 * trees are built, converted, copied, moved or compared, and the writer's text serves as a check
 * on the whole structure. Unset is a kind of its own, separate from null, and is what lookups of
 * absent keys and moved-from values give. Two helpers build the shared sample tree and very deep
 * arrays, and larger objects are run at several sizes to compare lookups before and after
 * removals.
 */
#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include "transport/JsonValue.h"
#include "transport/JsonWriter.h"

namespace {

using Kind = JsonValue::Kind;

TEST(JsonValue, DefaultIsUnset) {
    const JsonValue v;
    EXPECT_EQ(v.kind(), Kind::Unset);
    EXPECT_TRUE(v.isUnset());
    EXPECT_EQ(v.toText(), QString());
}

TEST(JsonValue, ConstructorsGiveTheirKinds) {
    EXPECT_EQ(JsonValue::null().kind(), Kind::Null);
    EXPECT_EQ(JsonValue(true).kind(), Kind::Boolean);
    EXPECT_EQ(JsonValue(3).kind(), Kind::Number);
    EXPECT_EQ(JsonValue(qint64(3)).kind(), Kind::Number);
    EXPECT_EQ(JsonValue(Decimal::fromInt(3)).kind(), Kind::Number);
    EXPECT_EQ(JsonValue(QStringLiteral("x")).kind(), Kind::Text);
    EXPECT_EQ(JsonValue("x").kind(), Kind::Text);
    EXPECT_EQ(JsonValue(JsonObject()).kind(), Kind::Object);
    EXPECT_EQ(JsonValue(JsonArray()).kind(), Kind::Array);
}

// A char pointer converts to bool by a standard conversion, which overload resolution prefers to a
// user-defined one to QString. A constructor set without its own char pointer case would therefore
// turn a literal into Boolean true.
TEST(JsonValue, CharPointerIsUtf8TextNeverBoolean) {
    const JsonValue v("Gebühr");
    ASSERT_TRUE(v.isText());
    EXPECT_EQ(v.toText(), QString::fromUtf8("Gebühr"));
}

struct TextFormCase {
    const char* name;
    JsonValue value;
    QString expected;
};

class JsonValueTextForm : public testing::TestWithParam<TextFormCase> {};

TEST_P(JsonValueTextForm, GivesPlainText) {
    EXPECT_EQ(GetParam().value.toText(), GetParam().expected);
}

// The plain text of a Boolean is capitalised, "True", unlike the "true" that the writer gives.
// Unset reads as empty text, just as an empty Text does. The names become part of the test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonValueTextForm,
    testing::Values(TextFormCase{"Text", JsonValue("abc"), "abc"},
                    TextFormCase{"EmptyText", JsonValue(""), ""},
                    TextFormCase{"Unset", JsonValue(), ""},
                    TextFormCase{"Integer", JsonValue(1234567), "1234567"},
                    TextFormCase{"Fraction", JsonValue(*Decimal::parse(u"-3.5")), "-3.5"},
                    TextFormCase{"TrueIsNotTheLiteral", JsonValue(true), "True"},
                    TextFormCase{"False", JsonValue(false), "False"}),
    [](const auto& info) { return std::string(info.param.name); });

// Null differs from Unset here: Unset converts to an empty string, while null throws just as the
// containers do.
TEST(JsonValue, NullObjectAndArrayHaveNoTextForm) {
    EXPECT_THROW(JsonValue::null().toText(), JsonConversionError);
    EXPECT_THROW(JsonValue(JsonObject()).toText(), JsonConversionError);
    EXPECT_THROW(JsonValue(JsonArray()).toText(), JsonConversionError);
}

// Unset converts to false and to zero, and a number is true unless it is zero. Text is parsed for
// toNumber but never for toBool, so even "true" throws. The decimal separator must be a point, so
// "12,5" throws as well.
TEST(JsonValue, BooleanAndNumberForms) {
    EXPECT_TRUE(JsonValue(true).toBool());
    EXPECT_FALSE(JsonValue().toBool());
    EXPECT_TRUE(JsonValue(2).toBool());
    EXPECT_FALSE(JsonValue(0).toBool());
    EXPECT_THROW(JsonValue("true").toBool(), JsonConversionError);
    EXPECT_THROW(JsonValue::null().toBool(), JsonConversionError);

    EXPECT_EQ(JsonValue("12.50").toNumber(), *Decimal::parse(u"12.5"));
    EXPECT_EQ(JsonValue().toNumber(), Decimal());
    EXPECT_EQ(JsonValue(7).toNumber(), Decimal::fromInt(7));
    EXPECT_THROW(JsonValue("12,5").toNumber(), JsonConversionError);
    EXPECT_THROW(JsonValue(true).toNumber(), JsonConversionError);
}

TEST(JsonValue, AccessorsGiveContainersOfTheirKindOnly) {
    // The outer braces matter: with round brackets this line would declare a function instead of a
    // value.
    JsonValue object{JsonObject()};
    EXPECT_NE(object.asObject(), nullptr);
    EXPECT_EQ(object.asArray(), nullptr);
    const JsonValue text("x");
    EXPECT_EQ(text.asObject(), nullptr);
    EXPECT_EQ(text.asArray(), nullptr);
}

// Builds {"status":"ok","data":{"list":[true,null,0]}} from the inside out, because each container
// is moved into its parent and must be complete by then.
JsonValue sampleTree() {
    JsonArray list;
    list.append(true);
    list.append(JsonValue::null());
    list.append(0);
    JsonObject inner;
    inner.add("list", std::move(list));
    JsonObject root;
    root.add("status", "ok");
    root.add("data", std::move(inner));
    return JsonValue(std::move(root));
}

TEST(JsonValue, CopiesAreDeepAndIndependent) {
    const JsonValue original = sampleTree();
    JsonValue copy = original;
    EXPECT_EQ(copy, original);
    // The pointers from asObject and find lead into the copy itself, so this add changes the copy
    // two levels down. If the copy shared any level with the original, the original's written text
    // below would show "extra".
    copy.asObject()->find("data")->asObject()->add("extra", 1);
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(JSON::writeJson(original),
              QString("{\"status\":\"ok\",\"data\":{\"list\":[true,null,0]}}"));
}

TEST(JsonValue, MovedFromValueIsUnset) {
    JsonValue a = sampleTree();
    JsonValue b = std::move(a);
    // The standard usually promises only a valid but unspecified state after a move. This type
    // promises more, namely Unset, and so the read is deliberate.
    EXPECT_TRUE(a.isUnset());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(b.isObject());
}

TEST(JsonValue, MoveAssignFromOwnDescendantKeepsIt) {
    JsonValue root = sampleTree();
    JsonValue* data = root.asObject()->find("data");
    // The source lives inside the tree being replaced. The assignment has to take its content out
    // before the old root is destroyed, or it would read freed memory.
    root = std::move(*data);
    EXPECT_EQ(JSON::writeJson(root), QString("{\"list\":[true,null,0]}"));
}

// Numbers compare by value, so 12.50 equals 12.5. Different kinds never match, even where their
// plain text is the same, as with "" and Unset.
TEST(JsonValue, EqualityComparesNumbersByValueAndKindsStrictly) {
    EXPECT_EQ(JsonValue(*Decimal::parse(u"12.50")), JsonValue(*Decimal::parse(u"12.5")));
    EXPECT_FALSE(JsonValue("1") == JsonValue(1));
    EXPECT_FALSE(JsonValue() == JsonValue::null());
    EXPECT_FALSE(JsonValue("") == JsonValue());
}

// Returns depth arrays nested in one another: 1 gives [] and 3 gives [[[]]]. The loop starts at 1
// because the innermost array already exists. Moving the value outwards avoids copying the whole
// tree at each level.
JsonValue nestedArrays(int depth) {
    JsonValue value{JsonArray()};
    for (int i = 1; i < depth; ++i) {
        JsonArray outer;
        outer.append(std::move(value));
        value = JsonValue(std::move(outer));
    }
    return value;
}

TEST(JsonValue, VeryDeepTreesCopyCompareWriteAndDestroyWithoutRecursion) {
    // Deep enough that one stack frame per level would be likely to overflow a usual stack, so a
    // recursive copy, comparison, writer or destructor would crash here.
    constexpr int kDepth = 200000;
    JsonValue deep = nestedArrays(kDepth);
    {
        // The inner block ends the copy's life early, so its destruction is exercised while the
        // original is still needed for writing.
        JsonValue copy = deep;
        EXPECT_EQ(copy, deep);
    }
    const QString written = JSON::writeJson(deep);
    // Each level writes one opening and one closing bracket and nothing else, which makes 400000
    // characters.
    EXPECT_EQ(written.size(), 2 * kDepth);
    EXPECT_TRUE(written.startsWith("[[[") && written.endsWith("]]]"));
}

TEST(JsonObject, AddKeepsFirstValueOfDuplicateKey) {
    JsonObject o;
    EXPECT_TRUE(o.add("a", 1));
    EXPECT_FALSE(o.add("a", 2));
    EXPECT_EQ(o.count(), 1);
    EXPECT_EQ(o.value("a").toText(), QString("1"));
}

TEST(JsonObject, KeysAreCaseSensitiveAndOrdered) {
    JsonObject o;
    o.add("z", 1);
    o.add("Status", "x");
    o.add("status", "y");
    EXPECT_EQ(o.keys(), QStringList({"z", "Status", "status"}));
    // Positions in an object count from zero, so 1 is the second key. JsonArray::item counts from
    // one.
    EXPECT_EQ(o.keyAt(1), QString("Status"));
    EXPECT_EQ(o.valueAt(2).toText(), QString("y"));
    EXPECT_EQ(o.value("Status").toText(), QString("x"));
}

TEST(JsonObject, AbsentKeyReadsAsUnset) {
    JsonObject o;
    o.add("a", 1);
    EXPECT_TRUE(o.value("b").isUnset());
    EXPECT_FALSE(o.contains("b"));
    EXPECT_EQ(o.find("b"), nullptr);
    EXPECT_TRUE(o.contains("a"));
}

TEST(JsonObject, RemoveTakesMemberOutAndKeepsOrder) {
    JsonObject o;
    o.add("a", 1);
    o.add("b", 2);
    o.add("c", 3);
    EXPECT_TRUE(o.remove("b"));
    EXPECT_FALSE(o.remove("b"));
    EXPECT_EQ(o.keys(), QStringList({"a", "c"}));
    // A removed key may be added again, but it goes to the end and does not regain its old place.
    EXPECT_TRUE(o.add("b", 4));
    EXPECT_EQ(o.keys(), QStringList({"a", "c", "b"}));
    EXPECT_FALSE(o.isEmpty());
}

// Crosses the size where the object switches to its hash index, both ways.
class JsonObjectSizes : public testing::TestWithParam<int> {};

// Adds k0 to k(n-1), then removes the even ones. With n = 9 that leaves k1, k3, k5 and k7, which
// is n / 2 = 4 members, and the key at position i is k(2i+1). Removal shifts later members, so any
// stored positions must follow them for the lookups to stay right.
TEST_P(JsonObjectSizes, LookupsAddsAndRemovesStayConsistent) {
    const int n = GetParam();
    JsonObject o;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(o.add(QString("k%1").arg(i), i));
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(o.value(QString("k%1").arg(i)).toText(), QString::number(i));
        // The refused add must not overwrite: the odd members are read again after the removals
        // and must still hold i, not -1.
        ASSERT_FALSE(o.add(QString("k%1").arg(i), -1));
    }
    for (int i = 0; i < n; i += 2) {
        ASSERT_TRUE(o.remove(QString("k%1").arg(i)));
    }
    EXPECT_EQ(o.count(), n / 2);
    for (int i = 0; i < n; ++i) {
        const JsonValue& v = o.value(QString("k%1").arg(i));
        if (i % 2 == 0) {
            ASSERT_TRUE(v.isUnset()) << i;
        } else {
            ASSERT_EQ(v.toText(), QString::number(i)) << i;
        }
    }
    for (int i = 0; i < o.count(); ++i) {
        ASSERT_EQ(o.keyAt(i), QString("k%1").arg(2 * i + 1));
    }
    const JsonObject copy = o;
    EXPECT_EQ(copy, o);
    // Needs at least one member left, so n must be 2 or more. The lookups on the copy check that
    // it can find keys by itself.
    const QString lastKey = o.keyAt(o.count() - 1);
    EXPECT_EQ(copy.value(lastKey).toText(), o.value(lastKey).toText());
    EXPECT_FALSE(copy.value(lastKey).isUnset());
}

// The odd counts also cover the rounding in n / 2: 9 leaves 4 members and 17 leaves 8.
INSTANTIATE_TEST_SUITE_P(Counts, JsonObjectSizes, testing::Values(2, 8, 9, 10, 17, 1000));

// A linear search per lookup would need about five billion key comparisons here, so a lost index
// shows up as a very slow test. Hits are summed to give one check instead of 100000.
TEST(JsonObject, ManyMembersAreFoundByKey) {
    constexpr int kMembers = 100000;
    JsonObject o;
    for (int i = 0; i < kMembers; ++i) {
        o.add(QString::number(i), i);
    }
    int found = 0;
    for (int i = kMembers - 1; i >= 0; --i) {
        found += o.value(QString::number(i)).toNumber() == Decimal::fromInt(i) ? 1 : 0;
    }
    EXPECT_EQ(found, kMembers);
}

TEST(JsonArray, ItemCountsFromOneAndUnsetOutside) {
    JsonArray a;
    a.append("x");
    a.append(2);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.item(1).toText(), QString("x"));
    EXPECT_EQ(a.item(2).toText(), QString("2"));
    // Position 0 is outside the array because counting starts at one. Reading outside gives Unset
    // and does not throw.
    EXPECT_TRUE(a.item(0).isUnset());
    EXPECT_TRUE(a.item(3).isUnset());
    EXPECT_EQ(a.itemAt(3), nullptr);
    QStringList seen;
    for (const JsonValue& v : a) {
        seen << v.toText();
    }
    EXPECT_EQ(seen, QStringList({"x", "2"}));
}

}  // namespace
