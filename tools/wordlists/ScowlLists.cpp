/*
 * Turns a folder of word files into lists of playable words per level. read picks the files by
 * name and sorts them, then each is read line by line and every line passes through isPlayable.
 * Words are appended to the caller's map, which is not cleared first and keeps what was added
 * before a failure.
 */
#include "tools/wordlists/ScowlLists.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace wordtools {

namespace {

constexpr std::size_t kMinWordLength = 2;

// The level of a file named "<category>.<level>", or -1 when the name is not of that form.
int levelOf(const std::string& fileName, const std::string& category) {
    // The size test comes first: it makes the index of the dot valid and requires at least one
    // character after it.
    if (fileName.size() <= category.size() + 1 || !fileName.starts_with(category) ||
        fileName[category.size()] != '.') {
        return -1;
    }
    const char* first = fileName.data() + category.size() + 1;
    const char* last = fileName.data() + fileName.size();
    int level = 0;
    const auto [end, ec] = std::from_chars(first, last, level);
    // The whole rest of the name must be the number: "english-words.10" gives 10,
    // "english-words.10x" gives -1.
    return ec == std::errc() && end == last ? level : -1;
}

bool readFile(const std::filesystem::path& file, std::vector<std::string>& out,
              std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Blank lines need no test of their own, being shorter than two letters.
        if (ScowlLists::isPlayable(line)) out.push_back(line);
    }
    // Reaching the end of the file sets the end and fail flags but not bad, so this catches only
    // real read errors.
    if (in.bad()) {
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}

}  // namespace

bool ScowlLists::isPlayable(std::string_view word) {
    return word.size() >= kMinWordLength &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool ScowlLists::read(const std::filesystem::path& dir, const std::vector<std::string>& categories,
                      int maxLevel, LevelWords& out, std::string& error) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        error = "cannot list " + dir.string() + ": " + ec.message();
        return false;
    }
    // Sorted so that the words come in the same order whatever order the folder lists them in.
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        for (const auto& category : categories) {
            const int level = levelOf(name, category);
            if (level >= 0 && level <= maxLevel) files.emplace_back(level, entry.path());
        }
    }
    if (files.empty()) {
        error = "no word list of size " + std::to_string(maxLevel) + " or less in " + dir.string();
        return false;
    }
    // Pairs compare by level as a number, then by path.
    std::sort(files.begin(), files.end());
    for (const auto& [level, file] : files) {
        // Indexing creates the level, so a file without a single playable word still leaves an
        // empty list in the map.
        if (!readFile(file, out[level], error)) return false;
    }
    return true;
}

}  // namespace wordtools
