/*
 * Checks which strings are accepted as a single file name, with no way to reach another folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/FileNameCheck.h"

namespace {

TEST(FileNameCheck, OnlyPlainNamesMayBecomeFileNames) {
    struct Case {
        std::string name;
        bool plain;
    };
    // Only the whole names "." and ".." are refused for their dots; "..." passes. The last case
    // gives its length, 7, because without it the string would end at the NUL and become the
    // acceptable "fb".
    const Case cases[] = {
        {"fb10203040", true},
        {"guest-7f3a_b", true},
        {"name.with.dots", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../user_data", false},
        {"a/b", false},
        {"/etc", false},
        {"a\\b", false},
        {std::string("fb\0.png", 7), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameCheck::isPlainFileName(c.name), c.plain) << '"' << c.name << '"';
    }
}

}  // namespace
