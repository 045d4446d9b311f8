#pragma once

// The file form of every word list the game ships: one JSON array of strings, written compact and
// byte for byte the same for the same words. Reading accepts nothing else: a file that is not an
// array, or holds anything but strings, is an error with a message. Stateless; safe from any
// thread as long as no two calls use the same file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wordtools {

class WordFile {
public:
    static bool write(const std::filesystem::path& file, const std::vector<std::string>& words,
                      std::string& error);
    static std::optional<std::vector<std::string>> read(const std::filesystem::path& file,
                                                        std::string& error);
};

}  // namespace wordtools
