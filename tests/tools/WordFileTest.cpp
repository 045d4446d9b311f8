/*
 * Tests the JSON word files through real files under the build folder: the exact bytes written,
 * the round trip, and the failures that must give a message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tools/wordlists/WordFile.h"

namespace wordtools {
namespace {

const std::filesystem::path kDir = std::filesystem::path(WG_TEST_BINARY_DIR) / "word_file_test";

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before a caller opens the path.
std::filesystem::path fileWith(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(kDir);
    const auto path = kDir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(WordFile, WritesACompactArrayAndReadsItBack) {
    const std::vector<std::string> words = {"ax", "axe", "axis"};
    std::string error;
    const auto path = kDir / "round_trip.json";
    // The folder must exist first, since write is expected to fail when it does not.
    std::filesystem::create_directories(kDir);
    ASSERT_TRUE(WordFile::write(path, words, error)) << error;

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"(["ax","axe","axis"])");
    EXPECT_EQ(WordFile::read(path, error), words);
}

TEST(WordFile, RejectsAnythingButAnArrayOfStrings) {
    const std::pair<const char*, const char*> cases[] = {
        {"object.json", R"({"a": ["ax"]})"},
        {"number.json", R"(["ax", 7])"},
        {"broken.json", R"(["ax", )"},
        {"empty.json", ""},
    };
    for (const auto& [name, text] : cases) {
        std::string error;
        EXPECT_FALSE(WordFile::read(fileWith(name, text), error)) << name;
        // The message must name the file, so that a failure among several inputs can be traced.
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(WordFile::read(kDir / "missing.json", error));
    EXPECT_FALSE(WordFile::write(kDir / "no_such_folder" / "out.json", {"ax"}, error));
}

}  // namespace
}  // namespace wordtools
