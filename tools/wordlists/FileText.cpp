/*
 * Copies a file byte for byte, in binary mode so that line ends are not translated; an empty file
 * gives an empty string, not nullopt, so callers must test for it.
 */
#include "tools/wordlists/FileText.h"

#include <fstream>
#include <iterator>

namespace wordtools {

std::optional<std::string> FileText::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return text;
}

}  // namespace wordtools
