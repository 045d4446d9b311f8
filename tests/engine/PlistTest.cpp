/*
 * Checks property list writing and reading from three sides: the engine's own round trip, an
 * exchange with plistutil and Python's plistlib, and binary lists built byte by byte. One sample
 * map feeds the first two, with sampleAsRead and kSampleJson giving the same data as a reader sees
 * it, so a change to the sample needs changes in both. The byte builders stack up: bigEndian
 * writes numbers, arrayOf and dictOf write objects, and binaryPlist joins them with an offset
 * table and trailer. Malformed input must be refused with the output value left alone.
 */
#include "engine/storage/Plist.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "tests/engine/TempFolder.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Every type the engine writes, with the awkward parts: text that needs escaping, non-ASCII text,
// equal strings (which binary writers share), integers either side of 32 bits, empty containers
// and nulls, which a property list cannot hold.
ValueMap sampleMap() {
    return ValueMap{
        {"bool", Value(true)},
        {"int", Value(-42)},
        {"int64", Value(int64_t{9'000'000'000})},
        {"small int64", Value(int64_t{12})},
        {"double", Value(2.5)},
        {"float", Value(0.25f)},
        {"text", Value("h\xC3\xA9llo <&> \"q\"")},
        {"same1", Value("shared")},
        {"same2", Value("shared")},
        {"empty", Value("")},
        {"null", Value()},
        {"list", Value(ValueVector{Value(1), Value(), Value("two"), Value(false),
                                   Value(ValueVector{}), Value(ValueMap{})})},
        {"nested", Value(ValueMap{{"deep", Value(ValueMap{{"n", Value(7)}})}})},
    };
}

// What a reader gets back: nulls gone, reals as DOUBLE, integers as INTEGER when they fit.
Value sampleAsRead() {
    // Starts from the written map and changes just what reading alters. The null inside the list
    // goes too, so its six entries become five.
    ValueMap map = sampleMap();
    map.erase("null");
    map["small int64"] = Value(12);
    map["float"] = Value(0.25);
    map["list"] = Value(
        ValueVector{Value(1), Value("two"), Value(false), Value(ValueVector{}), Value(ValueMap{})});
    return Value(std::move(map));
}

// The keys are in sorted order and the last character is the newline that print adds, because the
// text is compared byte for byte. The two bytes of the accented letter stand in an ordinary
// literal, since a raw string would keep the escapes as text.
constexpr const char* kSampleJson =
    R"({"bool": true, "double": 2.5, "empty": "", "float": 0.25, "int": -42, "int64": 9000000000, )"
    R"("list": [1, "two", false, [], {}], "nested": {"deep": {"n": 7}}, "same1": "shared", )"
    R"("same2": "shared", "small int64": 12, "text": "h)"
    "\xC3\xA9"
    R"(llo <&> \"q\""})"
    "\n";

// The status stays -1 when the command could not be started or did not exit normally.
struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    // Reads up to the end of the output before closing the pipe, so a command with much to print
    // can finish writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Has Python read the list and print it as JSON. Sorted keys give a fixed order, and
// ensure_ascii=False leaves non-ASCII text as UTF-8, so the result can be compared with
// kSampleJson directly.
std::string pythonJson(const std::string& path) {
    const CommandResult r =
        run("python3 -c 'import json, plistlib, sys; "
            "print(json.dumps(plistlib.load(open(sys.argv[1], \"rb\")), sort_keys=True, "
            "ensure_ascii=False))' " +
            path);
    EXPECT_EQ(r.status, 0) << path;
    return r.output;
}

TEST(Plist, XmlRoundTripKeepsEveryType) {
    Value read;
    ASSERT_TRUE(engine::parsePlist(engine::valueMapToPlistXml(sampleMap()), read));
    EXPECT_EQ(read, sampleAsRead());

    // This list holds no null, float or small 64-bit integer, so it comes back exactly as written.
    const ValueVector list{Value("a"), Value(int64_t{-9'000'000'000}), Value(1.5)};
    ASSERT_TRUE(engine::parsePlist(engine::valueVectorToPlistXml(list), read));
    EXPECT_EQ(read, Value(list));
}

// Needs plistutil and python3 on the path. The engine writes XML, plistutil turns it into binary,
// Python must see the same content in both, and the engine must then read the binary back.
TEST(Plist, OtherToolsReadWhatTheEngineWritesAndTheEngineReadsTheirBinary) {
    const enginetest::TempFolder folder;
    const std::string xml = folder / "sample.plist";
    const std::string binary = folder / "sample.bplist";
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(sampleMap(), xml));
    ASSERT_EQ(run("plistutil -i " + xml + " -f bin -o " + binary).status, 0);

    EXPECT_EQ(pythonJson(xml), kSampleJson);
    EXPECT_EQ(pythonJson(binary), kSampleJson);

    const std::string bytes = engine::FileUtils::getInstance()->getStringFromFile(binary);
    // Makes sure that the parse below goes through the binary reader.
    ASSERT_TRUE(bytes.starts_with("bplist00"));
    Value read;
    ASSERT_TRUE(engine::parsePlist(bytes, read));
    EXPECT_EQ(read, sampleAsRead());
}

TEST(Plist, DataReadsAsItsBytesAndDatesAreSkipped) {
    const std::string xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>blob</key><data>AAEC</data>"
        "<key>when</key><date>2020-01-02T03:04:05Z</date>"
        "<key>n</key><integer>1</integer></dict></plist>";
    Value read;
    ASSERT_TRUE(engine::parsePlist(xml, read));
    // The length is given because the data begins with a zero byte, which would end a plain
    // literal at once. The date takes its key with it, so two entries remain.
    EXPECT_EQ(read, Value(ValueMap{{"blob", Value(std::string("\0\1\2", 3))}, {"n", Value(1)}}));
}

// A binary list from raw objects: 4-byte offsets, 4-byte references.
std::string bigEndian(uint64_t v, int width) {
    std::string out;
    // Takes the highest byte first: 258 at width 4 becomes 00 00 01 02.
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The marker byte has A in its upper half for an array and the count in its lower half, so this
// form holds up to 14 entries; 15 there announces a separate count. One reference to object 1
// gives A1 00 00 00 01.
std::string arrayOf(const std::vector<uint64_t>& refs) {
    std::string object(1, static_cast<char>(0xA0 | refs.size()));
    for (uint64_t ref : refs) object += bigEndian(ref, 4);
    return object;
}

// D marks a dictionary and 1 its single pair; the key reference comes before the value reference.
std::string dictOf(uint64_t key, uint64_t value) {
    return "\xD1" + bigEndian(key, 4) + bigEndian(value, 4);
}

std::string binaryPlist(const std::vector<std::string>& objects, uint64_t top = 0) {
    std::string bytes = "bplist00";
    std::string table;
    for (const std::string& object : objects) {
        // The offset is noted before the object is appended, so it points at the object's marker
        // byte. With a one-entry array and a three-letter string the offsets are 8 and 13, and the
        // table starts at 17.
        table += bigEndian(bytes.size(), 4);
        bytes += object;
    }
    const uint64_t tableOffset = bytes.size();
    bytes += table;
    // The trailer is 32 bytes: six zeros, the widths of offsets and references, then the object
    // count, the top object and the table offset at 8 bytes each.
    bytes += std::string(6, '\0') + '\4' + '\4';
    bytes += bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(tableOffset, 8);
    return bytes;
}

// Container i holds only container i + 1 (each object twice when doubled).
std::string binaryChain(int depth, bool doubled = false) {
    // Depth 3 gives object 0 holding 1, 1 holding 2, and an empty 2. Doubled, the data stays as
    // small but the paths to the last object double with each level: depth 40 would unfold into 2
    // to the power 39 copies.
    std::vector<std::string> objects;
    for (int i = 0; i + 1 < depth; ++i) {
        const uint64_t next = static_cast<uint64_t>(i) + 1;
        objects.push_back(doubled ? arrayOf({next, next}) : arrayOf({next}));
    }
    objects.push_back(arrayOf({}));
    return binaryPlist(objects);
}

std::string xmlChain(int depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

TEST(Plist, MalformedHostileAndTruncatedInputIsRefused) {
    const std::string validXml = engine::valueMapToPlistXml(sampleMap());
    // The marker stands in a literal of its own, because a hex escape would go on to swallow the
    // letters a, b and c as digits.
    const std::string validBinary = binaryPlist({arrayOf({1}),
                                                 "\x53"
                                                 "abc"});
    Value check;
    // Proves that the hand-built list is good, so the refusals below come from the damage done to
    // it and not from the builders.
    ASSERT_TRUE(engine::parsePlist(validBinary, check));

    std::string badTable = validBinary;
    // Overwrites the last eight bytes, the table offset, with a position far beyond the data.
    badTable.replace(badTable.size() - 8, 8, bigEndian(1u << 30, 8));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "hello, world"},
        {"xml cut in half", validXml.substr(0, validXml.size() / 2)},
        {"xml with an unclosed dict", "<plist version=\"1.0\"><dict><key>a</key>"},
        {"binary cut in half", validBinary.substr(0, validBinary.size() / 2)},
        {"binary magic only", "bplist00"},
        {"binary offset table past the end", badTable},
        {"binary reference to a missing object", binaryPlist({arrayOf({5})})},
        {"binary array containing itself", binaryPlist({arrayOf({0})})},
        {"binary nested 100000 deep", binaryChain(100000)},
        {"binary doubling 40 times", binaryChain(40, true)},
        {"xml nested 100000 deep", xmlChain(100000)},
        // Keys libplist's assertions abort on.
        {"binary key with a NUL", binaryPlist({dictOf(1, 2),
                                               std::string("\x53"
                                                           "a\0b",
                                                           4),
                                               "\x10\x01"})},
        {"binary UTF-16 key with a NUL",
         binaryPlist({dictOf(1, 2), std::string("\x62\x00\x61\x00\x00", 5), "\x10\x01"})},
        {"binary key that is a number", binaryPlist({dictOf(1, 1), "\x10\x01"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a known value, to show that a refused parse does not write to the output.
        Value out("before");
        EXPECT_FALSE(engine::parsePlist(c.bytes, out));
        EXPECT_EQ(out, Value("before"));
    }
}

// Found by the fuzz target: libplist's copying string getter asserts on a NUL inside a string.
TEST(Plist, ABinaryStringWithANulInsideIsReadWithoutAborting) {
    Value read;
    ASSERT_TRUE(engine::parsePlist(binaryPlist({arrayOf({1}), std::string("\x53"
                                                                          "a\0b",
                                                                          4)}),
                                   read));
    // Checks that the entry exists and is a string, and leaves open what its text becomes after
    // the NUL.
    ASSERT_EQ(read.asValueVector().size(), 1u);
    EXPECT_EQ(read.asValueVector()[0].getType(), Value::Type::STRING);
}

TEST(Plist, NestingUpToTheLimitIsAccepted) {
    // The two chains reach exactly the permitted depth. The doubled one unfolds to 2048 innermost
    // arrays, so sharing an object is accepted as long as the result stays moderate.
    for (const std::string& bytes : {xmlChain(engine::kMaxPlistDepth),
                                     binaryChain(engine::kMaxPlistDepth), binaryChain(12, true)}) {
        Value read;
        EXPECT_TRUE(engine::parsePlist(bytes, read));
        EXPECT_EQ(read.getType(), Value::Type::VECTOR);
    }
}

}  // namespace
