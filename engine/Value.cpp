/*
 * Holds one value of a changeable type and reads it leniently as another. Numeric reads go through
 * number(), which turns a boolean, number or string into either an exact int64_t or a double; the
 * accessors then narrow that to the type asked for. type_ says which storage counts: vector_ is
 * set exactly for VECTOR and map_ for MAP, which lets comparison and access dereference them
 * without a null check. Copies are deep, and a moved-from value is reset to NONE.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";
constexpr std::string_view kSpace = " \t\r\n";

// Converting an out-of-range floating value to an integer is undefined, so clamp first.
template <class Int>
Int saturate(double d) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(d)) return 0;
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    // For int64_t the maximum, 2^63 - 1, rounds up to 2^63 as a double. With > instead of >=, a
    // value of exactly 2^63 would reach the cast and overflow.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(d);
}

int saturateToInt(int64_t v) {
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// A cast from beyond float's range is undefined, so 1e300 is turned into infinity by hand. NaN
// fails both tests and stays NaN.
float narrowToFloat(double d) {
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

int64_t fromUnsigned(unsigned long long v) {
    const auto max = static_cast<unsigned long long>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(v > max ? max : v);
}

// A number held in a string: an exact integer when it is one, otherwise a double; 0 when the
// string holds no number.
bool parseNumber(std::string_view text, int64_t& integer, double& real) {
    // The return value says which output counts: true for integer, false for real. "12" gives
    // integer 12, "12.5" gives real 12.5, and "12abc" gives integer 0.
    integer = 0;
    real = 0;
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return true;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    if (text == kTrue) {
        integer = 1;
        return true;
    }
    // std::from_chars accepts a leading minus but no leading plus.
    if (text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [intEnd, intErr] = std::from_chars(text.data(), end, integer);
    if (intErr == std::errc() && intEnd == end) return true;
    // A partial match has already stored its digits, 12 for "12.5" or "12abc", so they are cleared
    // before the text is tried as a double. An integer too big for int64_t takes this path too:
    // "9223372036854775808" becomes a double, which asInt64() clamps.
    integer = 0;
    double parsed = 0;
    auto [realEnd, realErr] = std::from_chars(text.data(), end, parsed);
    if (realEnd != end || (realErr != std::errc() && realErr != std::errc::result_out_of_range)) {
        return true;
    }
    real = parsed;
    return false;
}

// With no precision given, std::to_chars writes the shortest text that reads back as the same
// Number. Keeping the float type matters: 0.1f gives "0.1", but widened to double it would give
// "0.10000000149011612".
template <class Number>
std::string shortestText(Number v) {
    char buffer[64];
    auto [end, err] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return err == std::errc() ? std::string(buffer, end) : std::string();
}

// The const container accessors return references, so a value of another type needs an empty
// object that outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

}  // namespace

const Value Value::Null;

Value::Value(bool v) : type_(Type::BOOLEAN) {
    scalar_.b = v;
}
Value::Value(int v) : type_(Type::INTEGER) {
    scalar_.i = v;
}
// What fits an int is stored as INTEGER, so Value(5u) equals Value(5), while 3000000000u needs
// INT64. The long constructors use INT64 whatever the size, so Value(5L) equals neither.
Value::Value(unsigned int v) {
    if (v <= static_cast<unsigned int>(std::numeric_limits<int>::max())) {
        type_ = Type::INTEGER;
        scalar_.i = static_cast<int>(v);
    } else {
        type_ = Type::INT64;
        scalar_.i64 = v;
    }
}
Value::Value(long v) : type_(Type::INT64) {
    scalar_.i64 = v;
}
Value::Value(long long v) : type_(Type::INT64) {
    scalar_.i64 = v;
}
Value::Value(unsigned long v) : type_(Type::INT64) {
    scalar_.i64 = fromUnsigned(v);
}
Value::Value(unsigned long long v) : type_(Type::INT64) {
    scalar_.i64 = fromUnsigned(v);
}
Value::Value(float v) : type_(Type::FLOAT) {
    scalar_.f = v;
}
Value::Value(double v) : type_(Type::DOUBLE) {
    scalar_.d = v;
}
// A null pointer becomes an empty string, since std::string cannot be built from one.
Value::Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
Value::Value(ValueVector v)
    : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept {
    moveFrom(other);
}
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The source may live inside this Value (v = v.asValueVector()[0]), so copy it first.
        Value copy(other);
        moveFrom(copy);
    }
    return *this;
}

// other may be an element of this value's own vector or map. Taking its content into a local first
// keeps that content alive when moveFrom() frees the old container.
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Value taken(std::move(other));
        moveFrom(taken);
    }
    return *this;
}

void Value::reset() {
    type_ = Type::NONE;
    scalar_ = {};
    string_.clear();
    vector_.reset();
    map_.reset();
}

// reset() runs before anything is read, so other must not be this value or lie inside it. The
// assignment operator meets this by copying into a new Value.
void Value::copyFrom(const Value& other) {
    reset();
    type_ = other.type_;
    scalar_ = other.scalar_;
    string_ = other.string_;
    if (other.vector_) vector_ = std::make_unique<ValueVector>(*other.vector_);
    if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

void Value::moveFrom(Value& other) noexcept {
    type_ = other.type_;
    scalar_ = other.scalar_;
    string_ = std::move(other.string_);
    vector_ = std::move(other.vector_);
    map_ = std::move(other.map_);
    // The moves empty the source's containers but leave its type_ as it was. Without the reset, a
    // source still marked VECTOR or MAP would be dereferenced through a null pointer.
    other.reset();
}

// Types must match before contents are compared, so INTEGER 1 and INT64 1 differ. Containers
// compare their elements through this same operator.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return scalar_.b == other.scalar_.b;
        case Type::INTEGER:
            return scalar_.i == other.scalar_.i;
        case Type::INT64:
            return scalar_.i64 == other.scalar_.i64;
        case Type::FLOAT:
            return scalar_.f == other.scalar_.f;
        case Type::DOUBLE:
            return scalar_.d == other.scalar_.d;
        case Type::STRING:
            return string_ == other.string_;
        case Type::VECTOR:
            return *vector_ == *other.vector_;
        case Type::MAP:
            return *map_ == *other.map_;
    }
    return false;
}

// Integer cases leave isInteger at its default, and NONE, VECTOR and MAP leave the whole Number at
// its defaults.
Value::Number Value::number() const {
    Number n;
    switch (type_) {
        case Type::BOOLEAN:
            n.integer = scalar_.b ? 1 : 0;
            break;
        case Type::INTEGER:
            n.integer = scalar_.i;
            break;
        case Type::INT64:
            n.integer = scalar_.i64;
            break;
        case Type::FLOAT:
            n.isInteger = false;
            n.real = scalar_.f;
            break;
        case Type::DOUBLE:
            n.isInteger = false;
            n.real = scalar_.d;
            break;
        case Type::STRING:
            n.isInteger = parseNumber(string_, n.integer, n.real);
            break;
        default:
            break;
    }
    return n;
}

// Strings go through parseNumber(), so "true" and "0.5" are true, while "false", "0" and "yes" all
// read as 0 and are false.
bool Value::asBool() const {
    if (type_ == Type::BOOLEAN) return scalar_.b;
    const Number n = number();
    return n.isInteger ? n.integer != 0 : n.real != 0;
}

// Fractions are cut toward zero, 2.9 to 2, and an INT64 of 3000000000 is clamped to 2147483647.
int Value::asInt() const {
    const Number n = number();
    return n.isInteger ? saturateToInt(n.integer) : saturate<int>(n.real);
}

int64_t Value::asInt64() const {
    const Number n = number();
    return n.isInteger ? n.integer : saturate<int64_t>(n.real);
}

float Value::asFloat() const {
    if (type_ == Type::FLOAT) return scalar_.f;
    return narrowToFloat(asDouble());
}

// Integers beyond 2^53 in magnitude may be rounded here; asInt64() keeps them exact.
double Value::asDouble() const {
    const Number n = number();
    return n.isInteger ? static_cast<double>(n.integer) : n.real;
}

std::string Value::asString() const {
    switch (type_) {
        case Type::BOOLEAN:
            return std::string(scalar_.b ? kTrue : kFalse);
        case Type::INTEGER:
            return std::to_string(scalar_.i);
        case Type::INT64:
            return std::to_string(scalar_.i64);
        case Type::FLOAT:
            return shortestText(scalar_.f);
        case Type::DOUBLE:
            return shortestText(scalar_.d);
        case Type::STRING:
            return string_;
        default:
            return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return type_ == Type::VECTOR ? *vector_ : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return type_ == Type::MAP ? *map_ : kEmptyMap;
}

// A NONE value turns into an empty vector, so a fresh Value can be filled in place. Any other type
// is left alone and the caller gets a per-thread scratch vector: writes to it do not reach this
// value, and the next such call on the thread, on whichever Value, empties it.
ValueVector& Value::asValueVector() {
    if (type_ == Type::NONE) *this = Value(ValueVector());
    if (type_ == Type::VECTOR) return *vector_;
    thread_local ValueVector scratch;
    scratch.clear();
    return scratch;
}

// Follows the rules of the mutable asValueVector(), with a scratch map of its own.
ValueMap& Value::asValueMap() {
    if (type_ == Type::NONE) *this = Value(ValueMap());
    if (type_ == Type::MAP) return *map_;
    thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

// The reference points into map or at Value::Null, so it must not be used after the entry is
// erased. A key that holds NONE looks like an absent one here; hasKey() tells them apart.
const Value& valueForKey(const ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

bool hasKey(const ValueMap& map, const std::string& key) {
    return map.contains(key);
}

}  // namespace engine
