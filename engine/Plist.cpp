/*
 * Writes Values as XML property lists and reads XML or binary lists back, with libplist in the
 * middle. Writing builds a node tree bottom up, then nodeToXml prints and frees it. Reading starts
 * in parsePlist, which measures the raw bytes first, lets libplist build its tree, and then copies
 * that tree into Values and frees it. The order matters: the shape check has to come before
 * libplist, whose own parsing and freeing recurse. Failure travels up as false, while a null Value
 * with true means "leave this item out".
 */
#include "engine/storage/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist hands out C strings it allocated with malloc.
struct MallocFree {
    void operator()(char* p) const { std::free(p); }
};
using MallocString = std::unique_ptr<char, MallocFree>;

// Declared ahead because containers and their items call each other.
plist_t toNode(const Value& value);

plist_t arrayNode(const ValueVector& vector) {
    plist_t node = plist_new_array();
    for (const Value& item : vector) {
        // Appending hands the child to the array, so freeing the root frees it too. A null item
        // yields no node and later items move down: [1, null, 2] is written as [1, 2].
        if (plist_t child = toNode(item)) plist_array_append_item(node, child);
    }
    return node;
}

plist_t dictNode(const ValueMap& map) {
    plist_t node = plist_new_dict();
    for (const auto& [key, item] : map) {
        if (plist_t child = toNode(item)) plist_dict_set_item(node, key.c_str(), child);
    }
    return node;
}

plist_t toNode(const Value& value) {
    switch (value.getType()) {
        case Value::Type::NONE:
            // No node stands for null; containers skip it and nodeToXml turns it into an empty
            // string.
            return nullptr;
        case Value::Type::BOOLEAN:
            return plist_new_bool(value.asBool() ? 1 : 0);
        // libplist keeps every integer as 64 bits and writes the two's complement back as signed.
        case Value::Type::INTEGER:
        case Value::Type::INT64:
            return plist_new_uint(static_cast<uint64_t>(value.asInt64()));
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            return plist_new_real(value.asDouble());
        case Value::Type::STRING:
            return plist_new_string(value.asString().c_str());
        case Value::Type::VECTOR:
            return arrayNode(value.asValueVector());
        case Value::Type::MAP:
            return dictNode(value.asValueMap());
    }
    return nullptr;
}

// Takes ownership of the node and frees it on every return, so callers must not use it afterwards.
// A null node or a failed conversion gives an empty string.
std::string nodeToXml(plist_t node) {
    if (!node) return std::string();
    const PlistPtr owner(node);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (!xml) return std::string();
    std::string out(xml, length);
    // The text is libplist's own buffer, released once it has been copied.
    plist_to_xml_free(xml);
    return out;
}

// Converts a node that stays owned by its tree. False abandons the whole conversion; true with a
// null out asks the caller to skip the item.
bool fromNode(plist_t node, int depth, Value& out);

bool fromArray(plist_t node, int depth, Value& out) {
    ValueVector items;
    const uint32_t size = plist_array_get_size(node);
    items.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        Value item;
        // One bad item fails the whole array, and out is then left as it was.
        if (!fromNode(plist_array_get_item(node, i), depth + 1, item)) return false;
        if (!item.isNull()) items.push_back(std::move(item));
    }
    out = Value(std::move(items));
    return true;
}

// Collects the pairs in a local map and assigns out after the last one, so a failure half way
// leaves out untouched.
bool fromDict(plist_t node, int depth, Value& out) {
    ValueMap items;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter) return false;
    bool ok = true;
    while (ok) {
        char* rawKey = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &child);
        // The iterator allocates a fresh key string for each pair; the owner frees it at the end
        // of each turn, also on the break below.
        const MallocString key(rawKey);
        // A missing child marks the end of the dict, not an error.
        if (!child) break;
        Value item;
        ok = key && fromNode(child, depth + 1, item);
        if (ok && !item.isNull()) items[key.get()] = std::move(item);
    }
    // Reached on success and failure alike, since the loop ends without returning.
    std::free(iter);
    if (ok) out = Value(std::move(items));
    return ok;
}

bool fromNode(plist_t node, int depth, Value& out) {
    // The root has depth 0, so a node at depth 256 is still converted and one at 257 is refused.
    if (!node || depth > kMaxPlistDepth) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t raw = 0;
            plist_get_uint_val(node, &raw);
            // Undoes the cast made on writing: -1 was stored as 2^64 - 1 and becomes -1 again,
            // which then fits an int and reads as INTEGER. 3,000,000,000 does not fit and stays
            // INT64.
            const auto v = static_cast<int64_t>(raw);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                out = Value(static_cast<int>(v));
            } else {
                out = Value(v);
            }
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        // Read by pointer and length: a string with a NUL inside is legal in a binary list, and
        // libplist's copying getter aborts on one.
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out = Value(text ? std::string(text, length) : std::string());
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            out = Value(bytes ? std::string(bytes, length) : std::string());
            return true;
        }
        case PLIST_ARRAY:
            return fromArray(node, depth, out);
        case PLIST_DICT:
            return fromDict(node, depth, out);
        default:
            // Kinds with no Value counterpart, such as dates, become null with success, so a
            // container drops them and the rest of the list survives.
            out = Value();
            return true;
    }
}

// libplist 2.2 parses and frees nested nodes recursively, and expands every reference of a binary
// list into a copy of its own. A deep list therefore overflows the stack and a list whose arrays
// each refer twice to the next one grows exponentially. Both are refused before libplist sees them,
// with the few inputs on which its assertions abort.
constexpr uint64_t kMaxPlistNodes = 1u << 20;

// The first bytes of a binary list; anything else is measured as XML.
constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kBinaryTrailerSize = 32;

// Nesting depth of an XML list, counted on its array and dict tags.
bool xmlNestingWithinLimit(std::string_view xml) {
    int depth = 0;
    // Visits each '<' and looks at the name behind it; no other part of the markup is interpreted.
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        const std::string_view tag = xml.substr(at + 1);
        const bool closing = tag.starts_with('/');
        const std::string_view name = closing ? tag.substr(1) : tag;
        const std::size_t nameLength =
            name.starts_with("array") ? 5 : (name.starts_with("dict") ? 4 : 0);
        // Skips other tags, and a name that ends the input with nothing after it.
        if (nameLength == 0 || name.size() <= nameLength) continue;
        // The name has to end here, so that a longer one such as "dictionary" is not counted as a
        // dict.
        const char after = name[nameLength];
        if (after != '>' && after != '/' && after != ' ' && after != '\t' && after != '\n' &&
            after != '\r') {
            continue;
        }
        if (closing) {
            --depth;
        } else if (xml.substr(at, xml.find('>', at) - at).ends_with('/')) {
            // A self-closing tag such as <array/> opens nothing, so it leaves the depth alone.
            continue;
        } else if (++depth > kMaxPlistDepth) {
            return false;
        }
    }
    return true;
}

// The structure of a binary list: its offset table and the references of each container, read
// with every bound checked.
class BinaryPlistShape {
public:
    explicit BinaryPlistShape(std::string_view bytes) : bytes_(bytes) {}

    // Loads the trailer and checks it against the file size. It must succeed before the other
    // methods are called, because their bounds rest on these fields.
    bool read() {
        if (bytes_.size() < kBinaryMagic.size() + kBinaryTrailerSize) return false;
        const std::size_t trailer = bytes_.size() - kBinaryTrailerSize;
        offsetSize_ = static_cast<uint8_t>(bytes_[trailer + 6]);
        refSize_ = static_cast<uint8_t>(bytes_[trailer + 7]);
        objectCount_ = bigEndian(trailer + 8, 8);
        top_ = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (tableOffset_ > trailer || objectCount_ == 0 || top_ >= objectCount_) return false;
        // Dividing instead of multiplying avoids overflow with a huge count. With 20 bytes between
        // table and trailer and 2-byte offsets, at most 10 objects are accepted. This also bounds
        // the memory a caller reserves per object.
        return objectCount_ <= (trailer - tableOffset_) / offsetSize_;
    }

    uint64_t objectCount() const { return objectCount_; }
    uint64_t top() const { return top_; }

    // Finds where a container's references start and how many it has (0 for a scalar). A dict's
    // keys come first and must be strings without a NUL, which libplist aborts on.
    bool references(uint64_t object, uint64_t& first, uint64_t& count) const {
        unsigned kind = 0;
        uint64_t items = 0;
        count = 0;
        if (!header(object, kind, items, first)) return false;
        const bool isDict = kind == kDict;
        if (kind != kArray && kind != kOrderedSet && kind != kSet && !isDict) return true;
        // Checks that all references lie before the offset table. With 12 bytes left and 2-byte
        // references an array may hold 6 items, but a dict 3, as each pair takes two.
        if (items > (tableOffset_ - first) / refSize_ / (isDict ? 2 : 1)) return false;
        count = items * (isDict ? 2 : 1);
        for (uint64_t i = 0; isDict && i < items; ++i) {
            if (!isPlainKey(reference(first, i))) return false;
        }
        return true;
    }

    // Does no checking: first and an index below count must come from a successful references
    // call. In a dict of n pairs, indexes 0 to n - 1 are keys and n to 2n - 1 their values.
    uint64_t reference(uint64_t first, uint64_t index) const {
        return bigEndian(first + index * refSize_, refSize_);
    }

private:
    static constexpr unsigned kInteger = 0x1;
    static constexpr unsigned kAsciiString = 0x5;
    static constexpr unsigned kUtf16String = 0x6;
    static constexpr unsigned kArray = 0xA;
    static constexpr unsigned kOrderedSet = 0xB;
    static constexpr unsigned kSet = 0xC;
    static constexpr unsigned kDict = 0xD;
    static constexpr unsigned kLengthFollows = 0xF;

    // Reads an object's kind, its length (items, characters) and where its contents start.
    bool header(uint64_t object, unsigned& kind, uint64_t& length, uint64_t& start) const {
        if (object >= objectCount_) return false;
        const uint64_t offset = bigEndian(tableOffset_ + object * offsetSize_, offsetSize_);
        if (offset >= tableOffset_) return false;
        const auto marker = static_cast<uint8_t>(bytes_[offset]);
        kind = marker >> 4;
        length = marker & 0x0F;
        start = offset + 1;
        // The low four bits hold lengths up to 14. The value 15 says an integer object with the
        // real length follows: the bytes DF 10 14 describe a dict of 20 pairs, whose references
        // start three bytes after the marker.
        if (length != kLengthFollows) return true;
        if (start >= tableOffset_) return false;
        const auto lengthMarker = static_cast<uint8_t>(bytes_[start]);
        const unsigned width = 1u << (lengthMarker & 0x0F);
        if ((lengthMarker >> 4) != kInteger || width > 8 || start + 1 + width > tableOffset_) {
            return false;
        }
        length = bigEndian(start + 1, width);
        start += 1 + width;
        return true;
    }

    bool isPlainKey(uint64_t object) const {
        unsigned kind = 0;
        uint64_t length = 0;
        uint64_t start = 0;
        if (!header(object, kind, length, start)) return false;
        // Bytes per character; 0 marks an object that is not a string and so cannot be a key.
        const uint64_t unit = kind == kAsciiString ? 1 : (kind == kUtf16String ? 2 : 0);
        if (unit == 0 || length > (tableOffset_ - start) / unit) return false;
        for (uint64_t i = 0; i < length; ++i) {
            // Compares whole characters, because ordinary UTF-16 text such as "A" (00 41) contains
            // zero bytes.
            if (bigEndian(start + i * unit, static_cast<unsigned>(unit)) == 0) return false;
        }
        return true;
    }

    // Reads width bytes, most significant first: 01 2C gives 300. Callers check the range
    // beforehand and keep width at 8 or less.
    uint64_t bigEndian(uint64_t at, unsigned width) const {
        uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v = (v << 8) | static_cast<uint8_t>(bytes_[at + i]);
        return v;
    }

    std::string_view bytes_;
    uint8_t offsetSize_ = 0;
    uint8_t refSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t top_ = 0;
    uint64_t tableOffset_ = 0;
};

// Walks the reference graph once, without recursion, remembering each object's height and the
// number of nodes it expands to, and refuses cycles, deep nesting and exponential expansion.
bool binaryShapeWithinLimits(std::string_view bytes) {
    BinaryPlistShape shape(bytes);
    if (!shape.read()) return false;
    // OPEN objects are on the path from the root to the current one; DONE objects have final
    // height and node counts that later references reuse.
    enum class State : uint8_t { UNSEEN, OPEN, DONE };
    struct Info {
        State state = State::UNSEEN;
        int height = 0;
        uint64_t nodes = 1;
    };
    struct Frame {
        uint64_t object;
        uint64_t first;
        uint64_t count;
        uint64_t next;
    };
    std::vector<Info> info(shape.objectCount());
    std::vector<Frame> stack;
    // Puts an object on the path. False means unreadable references or a path longer than the
    // limit, and both end the walk.
    const auto open = [&](uint64_t object) {
        Frame frame{object, 0, 0, 0};
        if (!shape.references(object, frame.first, frame.count)) return false;
        info[object].state = State::OPEN;
        stack.push_back(frame);
        return static_cast<int>(stack.size()) <= kMaxPlistDepth;
    };
    if (!open(shape.top())) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Info& parent = info[frame.object];
        // All references are followed; a scalar has none and closes on its first turn. Its height
        // becomes 1, and each container adds one to its tallest child.
        if (frame.next == frame.count) {
            parent.state = State::DONE;
            ++parent.height;
            stack.pop_back();
            if (!stack.empty()) {
                Info& up = info[stack.back().object];
                up.height = std::max(up.height, parent.height);
                // Capping one above the limit keeps "too many" recognisable while the sums cannot
                // overflow.
                up.nodes = std::min(up.nodes + parent.nodes, kMaxPlistNodes + 1);
            }
            continue;
        }
        // The index advances before open is called, because open may grow the stack and leave
        // frame dangling. The loop therefore starts over straight after it.
        const uint64_t child = shape.reference(frame.first, frame.next++);
        if (child >= shape.objectCount()) return false;
        Info& childInfo = info[child];
        // A reference to an object still on the path leads back to itself and would expand without
        // end.
        if (childInfo.state == State::OPEN) return false;
        if (childInfo.state == State::UNSEEN) {
            if (!open(child)) return false;
            continue;
        }
        // A shared object is not walked again, yet it may sit deeper here than where it was first
        // met: 200 open objects plus a height of 60 exceed 256.
        if (static_cast<int>(stack.size()) + childInfo.height > kMaxPlistDepth) return false;
        parent.height = std::max(parent.height, childInfo.height);
        // Counts a shared object again for each reference, as libplist copies it. In a chain of
        // arrays that each refer twice to the next, ending in an empty one, the counts run 1, 3, 7
        // and so on: 20 arrays make 1,048,575 nodes and pass, 21 are refused.
        parent.nodes = std::min(parent.nodes + childInfo.nodes, kMaxPlistNodes + 1);
        if (parent.nodes > kMaxPlistNodes) return false;
    }
    return info[shape.top()].nodes <= kMaxPlistNodes;
}

bool shapeWithinLimits(std::string_view bytes) {
    if (bytes.starts_with(kBinaryMagic)) return binaryShapeWithinLimits(bytes);
    return xmlNestingWithinLimit(bytes);
}

}  // namespace

std::string valueMapToPlistXml(const ValueMap& map) {
    return nodeToXml(dictNode(map));
}

std::string valueVectorToPlistXml(const ValueVector& vector) {
    return nodeToXml(arrayNode(vector));
}

// A null root gives an empty string.
std::string valueToPlistXml(const Value& value) {
    return nodeToXml(toNode(value));
}

// Changes out only on success. A list whose root reads as null, such as a lone date, counts as a
// failure.
bool parsePlist(const std::string& bytes, Value& out) {
    // libplist takes the length as 32 bits, so a larger input would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return false;
    if (!shapeWithinLimits(bytes)) return false;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return false;
    const PlistPtr owner(root);
    Value parsed;
    if (!fromNode(root, 0, parsed) || parsed.isNull()) return false;
    out = std::move(parsed);
    return true;
}

}  // namespace engine
