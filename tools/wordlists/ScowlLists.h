#pragma once

// Reads the SCOWL word lists ("<category>.<size>" files, one word a line) into words per size
// level, keeping only the words a player can type: the letters a to z, two letters or more. That
// drops at the door what a word game must not accept: capitals (proper names, acronyms),
// apostrophes (possessives, contractions) and accented letters. Stateless; safe from any thread.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wordtools {

// SCOWL size level (10 = the most common words ... 95 = the rarest) to the words of that level.
using LevelWords = std::map<int, std::vector<std::string>>;

class ScowlLists {
public:
    static bool isPlayable(std::string_view word);

    // Adds the playable words of every "<category>.<level>" file in dir whose category is one of
    // categories and whose level is at most maxLevel. False with a message when the folder cannot
    // be listed, a file cannot be read, or no file matched.
    static bool read(const std::filesystem::path& dir, const std::vector<std::string>& categories,
                     int maxLevel, LevelWords& out, std::string& error);
};

}  // namespace wordtools
