/*
 * Splits UTF-8 text into letters, meaning code points, to decode, count or cut it without breaking
 * a sequence. The functions walk the bytes from the start through sequence(), and a byte that
 * begins no accepted sequence counts as one letter of its own. Because they share that rule, their
 * counts and cut points agree.
 */
#include "engine/base/Utf8.h"

namespace engine::utf8 {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Bytes of the well-formed sequence starting at i (and its code point), or 0 when invalid.
int sequence(const std::string& text, std::size_t i, std::uint32_t& cp) {
    // For the bytes C3 A9 the lead gives extra = 1 and cp = 3, then (3 << 6) | 0x29 makes 0xE9,
    // and 2 is returned.
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = -1;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c >> 5) == 0x6)
        extra = 1, cp = c & 0x1F;
    else if ((c >> 4) == 0xE)
        extra = 2, cp = c & 0x0F;
    else if ((c >> 3) == 0x1E)
        extra = 3, cp = c & 0x07;
    // A stray continuation byte leaves extra at -1. A sequence cut off by the end of the text
    // stops here, before text[i + k] could run past it.
    if (extra < 0 || i + extra >= text.size()) return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc >> 6) != 0x2) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return extra + 1;
}

}  // namespace

std::vector<std::uint32_t> decode(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const int n = sequence(text, i, cp);
        out.push_back(n > 0 ? cp : kReplacement);
        i += n > 0 ? n : 1;
    }
    return out;
}

std::size_t length(const std::string& text) {
    return decode(text).size();
}

std::string prefix(const std::string& text, std::size_t letters) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < letters && i < text.size(); ++n) {
        std::uint32_t cp = 0;
        const int bytes = sequence(text, i, cp);
        i += bytes > 0 ? bytes : 1;
    }
    return text.substr(0, i);
}

// end moves over whole letters only: for C3 A9 with maxBytes 1 the next boundary is 2, so the
// result is empty.
std::string prefixOfBytes(const std::string& text, std::size_t maxBytes) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const int bytes = sequence(text, i, cp);
        const std::size_t next = i + (bytes > 0 ? bytes : 1);
        if (next > maxBytes) break;
        end = i = next;
    }
    return text.substr(0, end);
}

std::string lastLetter(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        start = i;
        std::uint32_t cp = 0;
        const int bytes = sequence(text, i, cp);
        i += bytes > 0 ? bytes : 1;
    }
    return text.substr(start);
}

}  // namespace engine::utf8
