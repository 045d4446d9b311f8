// Value: one loosely typed datum (null, bool, int, 64-bit int, float, double, text, vector, map),
// the currency of property lists, saved state and data read from files.
//
// Promises: reads are lenient and never fail. A null reads as 0, false or ""; numbers convert
// between each other (saturating at the target's range); a string reads as the number it holds
// ("true"/"false" as a bool); numbers read as their shortest exact text; a vector or map read as a
// scalar reads as the empty value, and a scalar read as a container as the empty container.
// ValueMap is ordered, so anything written from one is byte-for-byte deterministic.
// Thread rules: a Value is a plain value type; share one across threads only for reading.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, INT64, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    static const Value Null;

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(unsigned int v);
    Value(long v);
    Value(long long v);
    Value(unsigned long v);
    Value(unsigned long long v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    // Equal when of the same type and holding the same content (containers compared deeply).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // A null Value becomes an empty container of the kind asked for. A Value of any other type is
    // left as it is, and the call returns a scratch container emptied on every such call, so a
    // mistaken read sees nothing and a mistaken write cannot destroy what the Value holds.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

private:
    // Every scalar as a number: an exact integer where it is one, otherwise a double.
    struct Number {
        bool isInteger = true;
        int64_t integer = 0;
        double real = 0;
    };
    Number number() const;
    void reset();
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept;

    Type type_ = Type::NONE;
    union {
        bool b;
        int i;
        int64_t i64;
        float f;
        double d;
    } scalar_{};
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

// The value stored under key, or Value::Null when the map has none, so missing keys read leniently.
const Value& valueForKey(const ValueMap& map, const std::string& key);
bool hasKey(const ValueMap& map, const std::string& key);

}  // namespace engine
