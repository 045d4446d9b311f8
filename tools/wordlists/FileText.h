#pragma once

// Reads a whole file into memory for the data readers, which all parse from a buffer. Stateless;
// safe from any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace wordtools {

class FileText {
public:
    // The file's bytes, or nothing with a message when it cannot be opened or read.
    static std::optional<std::string> read(const std::filesystem::path& file, std::string& error);
};

}  // namespace wordtools
