#pragma once

// The forbidden words as the match judges them: a word is forbidden when it is an entry, or when
// it is longer than three letters and one of its stems is an entry (the word without "ing" or
// "ers" from six letters, without "er", "ed" or "es" from five letters, without a final "r" or
// "s"). Player names are judged more strictly, by any entry occurring anywhere in them.
// Immutable after construction; safe to share between threads.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wordtools {

class ForbiddenWords {
public:
    explicit ForbiddenWords(const std::vector<std::string>& entries);

    bool isForbidden(std::string_view word) const;
    bool occursIn(std::string_view text) const;

private:
    bool isForbiddenWord(std::string_view word, bool stemOnly) const;

    std::set<std::string, std::less<>> entries_;
};

}  // namespace wordtools
