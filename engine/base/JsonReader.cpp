/*
 * Builds a rapidjson document from text by placing a depth-counting handler between the event
 * reader and the document. The reader's events pass through the handler into the document, so the
 * depth limit acts while the tree is being built. Size is checked before any parsing, and each
 * refusal leaves through one lambda that nulls the document.
 */
#include "engine/base/JsonReader.h"

#include "rapidjson/encodedstream.h"
#include "rapidjson/error/en.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"

namespace engine {

namespace {

// Passes every event on to the document and stops the parse when a container opens too deep.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : document_(document) {}

    bool tooDeep() const { return tooDeep_; }

    bool Null() { return document_.Null(); }
    bool Bool(bool b) { return document_.Bool(b); }
    bool Int(int i) { return document_.Int(i); }
    bool Uint(unsigned i) { return document_.Uint(i); }
    bool Int64(int64_t i) { return document_.Int64(i); }
    bool Uint64(uint64_t i) { return document_.Uint64(i); }
    bool Double(double d) { return document_.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return document_.Key(text, length, copy);
    }
    bool StartObject() { return open() && document_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return document_.EndObject(members);
    }
    bool StartArray() { return open() && document_.StartArray(); }
    // Closing a container gives its level back, so siblings do not add up: [[],[]] reaches depth
    // 2, not 3.
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return document_.EndArray(elements);
    }

private:
    // Counts the container before the document sees it: with a limit of 128 the 128th nested level
    // passes and the 129th returns false, which makes the reader stop, so tooDeep_ stays true.
    bool open() {
        tooDeep_ = ++depth_ > JsonReader::kMaxDepth;
        return !tooDeep_;
    }

    rapidjson::Document& document_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

bool JsonReader::parse(std::string_view text, std::size_t maxBytes, rapidjson::Document& document,
                       std::string* problem) {
    document.SetNull();
    const auto refuse = [&](std::string why) {
        document.SetNull();
        if (problem) *problem = std::move(why);
        return false;
    };
    if (text.size() > maxBytes) {
        return refuse("larger than " + std::to_string(maxBytes) + " bytes");
    }
    // Both outcomes live outside the generator because Populate returns the document, not whether
    // the parse succeeded.
    bool tooDeep = false;
    rapidjson::ParseResult result;
    const auto generate = [&](rapidjson::Document& target) {
        DepthLimitedHandler handler(target);
        // Bounded by the view's size, so text needs no terminating zero; the encoded stream over
        // it skips a UTF-8 byte order mark.
        rapidjson::MemoryStream memory(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(input, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    document.Populate(generate);
    // Tested before the parse error, since a stop by the handler also sets an error in result and
    // would be reported as invalid JSON.
    if (tooDeep) {
        return refuse("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    if (result.IsError()) {
        return refuse("not valid JSON (offset " + std::to_string(result.Offset()) + ": " +
                      rapidjson::GetParseError_En(result.Code()) + ")");
    }
    return true;
}

}  // namespace engine
