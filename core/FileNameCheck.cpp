/*
 * Tests a name by comparison and one character search.
 */
#include "core/FileNameCheck.h"

bool FileNameCheck::isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 keeps the NUL in the searched set.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
