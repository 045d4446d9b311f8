/*
 * Runs a table of texts through JsonReader::parse and checks both the verdict and the state the
 * document is left in. A row expects acceptance when its problem is empty; otherwise the problem
 * is the start of the message parse must give. The two builders make texts of an exact depth, so
 * that rows can sit on either side of kMaxDepth.
 */
#include "engine/base/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::JsonReader;

std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

// The innermost value is a plain number, so only the objects count as levels: a depth of 2 gives
// {"a":{"a":1}}.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(depth, '}');
}

struct Case {
    std::string name;
    std::string text;
    std::size_t maxBytes;
    std::string problem;  // "" when the text is taken
};

class JsonReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(JsonReaderTest, TakesWhatFitsAndSaysWhyItRefuses) {
    const Case& c = GetParam();
    rapidjson::Document document;
    // Starting from an object makes the null check below meaningful: a refusal has to reset the
    // document, not just leave it untouched.
    document.SetObject();
    std::string problem;
    const bool taken = JsonReader::parse(c.text, c.maxBytes, document, &problem);
    EXPECT_EQ(taken, c.problem.empty());
    if (taken) {
        EXPECT_FALSE(document.IsNull());
    } else {
        EXPECT_TRUE(document.IsNull());
        // Compares only as many characters as the row gives, so a row can leave out a varying tail
        // such as the offset.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReaderTest,
    ::testing::Values(
        Case{"arrays_at_the_depth_limit", nested(JsonReader::kMaxDepth), 1024, ""},
        Case{"arrays_one_deeper", nested(JsonReader::kMaxDepth + 1), 1024,
             "nested deeper than 128 levels"},
        Case{"objects_at_the_depth_limit", nestedObjects(JsonReader::kMaxDepth), 2048, ""},
        Case{"objects_one_deeper", nestedObjects(JsonReader::kMaxDepth + 1), 2048,
             "nested deeper than"},
        Case{"unclosed_deep_arrays", std::string(200'000, '['), 1 << 20, "nested deeper than"},
        Case{"exactly_the_size_limit", "[1,2]", 5, ""},
        Case{"one_byte_over_the_size_limit", "[1,2] ", 5, "larger than 5 bytes"},
        Case{"a_nul_inside_a_text", std::string("[\"a\\u0000b\"]"), 64, ""},
        Case{"empty", "", 64, "not valid JSON"},
        Case{"cut_short", "{\"a\": [1, 2", 64, "not valid JSON (offset"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
