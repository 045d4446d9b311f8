/*
 * Checks the variant type Value: conversions between its types, the type its constructors choose,
 * access to lists and maps inside it, self-assignment, equality and lookups in a ValueMap. The
 * conversions are driven by a table that lists the expected answer of the scalar getters for one
 * value per row. Conversions are lenient, with unusable content reading as zero, false or empty
 * text, whereas equality is strict about type.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Too large for an int, yet exact as a double, so it tests clamping without rounding.
constexpr int64_t kBig = 9'000'000'000;

// There is no float column: the expected float is d narrowed.
struct ConversionCase {
    const char* name;
    Value value;
    bool b;
    int i;
    int64_t i64;
    double d;
    std::string s;
};

// Fractions are cut toward zero, so -3.75 reads as -3, and numbers too large for the target are
// clamped to its nearest limit. Text counts as a number only as a whole: " +8\n" reads as 8, while
// "12abc" reads as 0, not 12. The original text is returned unchanged, spaces included. Lists and
// maps read as zero and empty text even when they have elements.
TEST(Value, ReadsEveryTypeLenientlyAsEveryScalar) {
    const std::vector<ConversionCase> cases = {
        {"null", Value(), false, 0, 0, 0, ""},
        {"true", Value(true), true, 1, 1, 1, "true"},
        {"false", Value(false), false, 0, 0, 0, "false"},
        {"int", Value(-7), true, -7, -7, -7, "-7"},
        {"int64 above int", Value(kBig), true, kIntMax, kBig, 9e9, "9000000000"},
        {"int64 below int", Value(-kBig), true, kIntMin, -kBig, -9e9, "-9000000000"},
        {"float", Value(2.5f), true, 2, 2, 2.5, "2.5"},
        {"float shortest text", Value(0.1f), true, 0, 0, 0.1f, "0.1"},
        {"negative double", Value(-3.75), true, -3, -3, -3.75, "-3.75"},
        {"huge double", Value(1e300), true, kIntMax, kInt64Max, 1e300, "1e+300"},
        {"zero double", Value(0.0), false, 0, 0, 0, "0"},
        {"integer text", Value("42"), true, 42, 42, 42, "42"},
        {"padded text", Value(" +8\n"), true, 8, 8, 8, " +8\n"},
        {"real text", Value("3.9"), true, 3, 3, 3.9, "3.9"},
        {"wide integer text", Value("9000000000"), true, kIntMax, kBig, 9e9, "9000000000"},
        {"text true", Value("true"), true, 1, 1, 1, "true"},
        {"text false", Value("false"), false, 0, 0, 0, "false"},
        {"words", Value("abc"), false, 0, 0, 0, "abc"},
        {"number then words", Value("12abc"), false, 0, 0, 0, "12abc"},
        {"empty text", Value(""), false, 0, 0, 0, ""},
        {"vector", Value(ValueVector{Value(1)}), false, 0, 0, 0, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), false, 0, 0, 0, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asBool(), c.b);
        EXPECT_EQ(c.value.asInt(), c.i);
        EXPECT_EQ(c.value.asInt64(), c.i64);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.d);
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.d));
        EXPECT_EQ(c.value.asString(), c.s);
    }
}

// NaN has no nearest integer and becomes 0. A double too large for a float becomes infinity,
// unlike the integer getters, which stop at their limit. The largest uint64_t is clamped to the
// int64_t maximum; wrapping would give -1.
TEST(Value, OutOfRangeAndNotANumberSaturateInsteadOfWrapping) {
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(-1e300).asInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(std::isinf(Value(1e300).asFloat()));
    EXPECT_EQ(Value(std::numeric_limits<uint64_t>::max()).asInt64(), kInt64Max);
}

// A string literal needs a constructor of its own, since a pointer would otherwise convert to bool
// before std::string. An unsigned int is placed by value, 5 as INTEGER and 3000000000 as INT64,
// while a size_t of 5 is INT64 by its type alone.
TEST(Value, ConstructorsPickTheTypeOfTheirArgument) {
    const struct {
        const char* name;
        Value value;
        Value::Type type;
    } cases[] = {
        {"const char*", Value("x"), Value::Type::STRING},
        {"int64_t", Value(int64_t{5}), Value::Type::INT64},
        {"long long", Value(5LL), Value::Type::INT64},
        {"size_t", Value(std::size_t{5}), Value::Type::INT64},
        {"small unsigned", Value(5u), Value::Type::INTEGER},
        {"unsigned above int", Value(3'000'000'000u), Value::Type::INT64},
        {"float", Value(1.0f), Value::Type::FLOAT},
        {"double", Value(1.0), Value::Type::DOUBLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getType(), c.type);
    }
    // Forced into 32 bits, this value would read as -1294967296.
    EXPECT_EQ(Value(3'000'000'000u).asInt64(), 3'000'000'000);
}

// The mutable accessors change a null value's type on first use, so a list or map can be built
// from an empty Value.
TEST(Value, MutableContainerAccessTurnsNullIntoAContainerAndNeverDestroysAScalar) {
    Value list;
    list.asValueVector().push_back(Value(1));
    EXPECT_EQ(list.getType(), Value::Type::VECTOR);
    EXPECT_EQ(list.asValueVector().size(), 1u);

    Value map;
    map.asValueMap()["k"] = Value("v");
    EXPECT_EQ(map.asValueMap().at("k"), Value("v"));

    Value number(5);
    // On a number the accessor still returns a container that can be written to, but the write
    // does not become part of the value: the number stays 5 and the next access finds an empty
    // list.
    number.asValueVector().push_back(Value(1));
    number.asValueMap()["k"] = Value(2);
    EXPECT_EQ(number, Value(5));
    EXPECT_TRUE(number.asValueVector().empty());
    // as_const selects the const accessor, which must give an empty map as well.
    EXPECT_TRUE(std::as_const(number).asValueMap().empty());
}

// The source lives inside the target, so freeing the old content before taking the new would read
// destroyed memory. Copying and moving are both tried.
TEST(Value, AssigningAPartOfItselfKeepsThePart) {
    Value outer(ValueVector{Value(ValueMap{{"a", Value("kept")}})});
    outer = outer.asValueVector()[0];
    EXPECT_EQ(engine::valueForKey(outer.asValueMap(), "a"), Value("kept"));

    Value moved(ValueVector{Value("inner")});
    moved = std::move(moved.asValueVector()[0]);
    EXPECT_EQ(moved, Value("inner"));
}

TEST(Value, EqualityComparesTypeAndContentDeeply) {
    const Value a(ValueMap{{"list", Value(ValueVector{Value(1), Value("x")})}});
    Value b = a;
    EXPECT_EQ(a, b);
    // Changing a nested element of the copy must leave the original alone, so the two now differ.
    b.asValueMap()["list"].asValueVector()[0] = Value(2);
    EXPECT_NE(a, b);
    // Equal readings are not enough: an int 1, an int64_t 1 and the text "1" are three different
    // values.
    EXPECT_NE(Value(1), Value(int64_t{1}));
    EXPECT_NE(Value(1), Value("1"));
}

// The map is const, so a lookup cannot insert the missing key; it gives a null Value that can be
// read like any other.
TEST(Value, MissingKeysReadAsNull) {
    const ValueMap map{{"present", Value(3)}};
    EXPECT_TRUE(engine::hasKey(map, "present"));
    EXPECT_FALSE(engine::hasKey(map, "absent"));
    EXPECT_EQ(engine::valueForKey(map, "present").asInt(), 3);
    EXPECT_TRUE(engine::valueForKey(map, "absent").isNull());
    EXPECT_EQ(engine::valueForKey(map, "absent").asString(), "");
}

}  // namespace
