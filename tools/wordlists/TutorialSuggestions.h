#pragma once

// Reads the first-run tutorial's suggestions: a property list (XML or binary) whose root is a
// dictionary from a start letter to an array of suggested words. Anything else in the file, a
// root that is not a dictionary or a value that is not an array of strings, is an error with a
// message. Stateless; safe from any thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wordtools {

class TutorialSuggestions {
public:
    using Map = std::map<std::string, std::vector<std::string>>;

    static std::optional<Map> read(const std::filesystem::path& file, std::string& error);
};

}  // namespace wordtools
