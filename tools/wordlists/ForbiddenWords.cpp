/*
 * Judges words by looking them up in a sorted set, first whole and then with one ending removed,
 * and judges names by searching for each entry as a substring.
 */
#include "tools/wordlists/ForbiddenWords.h"

#include <algorithm>

namespace wordtools {

namespace {

// Together the three limits leave every stem at least three letters long, so a two-letter entry
// can only match as a whole word.
constexpr std::size_t kMaxUnstemmedLength = 3;
constexpr std::size_t kMinLengthForThreeLetterStem = 6;
constexpr std::size_t kMinLengthForTwoLetterStem = 5;

bool endsWithAny(std::string_view word, std::initializer_list<std::string_view> endings) {
    return std::any_of(endings.begin(), endings.end(),
                       [word](std::string_view ending) { return word.ends_with(ending); });
}

}  // namespace

ForbiddenWords::ForbiddenWords(const std::vector<std::string>& entries)
    : entries_(entries.begin(), entries.end()) {}

bool ForbiddenWords::isForbidden(std::string_view word) const {
    return isForbiddenWord(word, false);
}

bool ForbiddenWords::occursIn(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [text](const std::string& entry) {
        return text.find(entry) != std::string_view::npos;
    });
}

// The recursive calls pass stemOnly as true, which ends the search after one ending.
bool ForbiddenWords::isForbiddenWord(std::string_view word, bool stemOnly) const {
    if (entries_.contains(word)) return true;
    const std::size_t length = word.size();
    if (length <= kMaxUnstemmedLength || stemOnly) return false;
    // A miss here goes on to the shorter endings: "bakers" first gives "bak", then its final "s"
    // gives "baker", which matches if that is an entry.
    if (length >= kMinLengthForThreeLetterStem && endsWithAny(word, {"ing", "ers"}) &&
        isForbiddenWord(word.substr(0, length - 3), true)) {
        return true;
    }
    if (length >= kMinLengthForTwoLetterStem && endsWithAny(word, {"er", "ed", "es"}) &&
        isForbiddenWord(word.substr(0, length - 2), true)) {
        return true;
    }
    return endsWithAny(word, {"r", "s"}) && isForbiddenWord(word.substr(0, length - 1), true);
}

}  // namespace wordtools
