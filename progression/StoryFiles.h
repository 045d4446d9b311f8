// StoryFiles: reading the story file and the stage files, which are shipped assets: a JSON array
// of objects with text members. A file that is missing or no array reads as an empty array (and
// is logged when it exists), and a member that is missing or no text reads as "", so a damaged
// asset shows fewer or emptier rows instead of failing.
//
// Thread rules: main thread only (the file utilities).
#pragma once

#include <string>

#include "rapidjson/document.h"

class StoryFiles {
public:
    StoryFiles() = delete;

    // The array in the file of the game data folder; empty when there is none.
    static rapidjson::Document readArray(const std::string& name);
    // The text member of an element; "" when the element is no object or has no such text.
    static std::string text(const rapidjson::Value& element, const char* member);
};
