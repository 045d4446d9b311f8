/*
 * Draws kernel random bytes and spells each as two hex digits, so the default 16 bytes give 32
 * characters.
 */
#include "server/RandomHex.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

std::string RandomHex::make(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    std::size_t filled = 0;
    // getrandom may be interrupted by a signal or return fewer bytes than asked for, so the loop
    // goes on from what is already filled.
    while (filled < bytes) {
        const ssize_t got = ::getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random source");
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (std::uint8_t byte : raw) {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0xf];
    }
    return hex;
}

bool RandomHex::equalInConstantTime(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Differences are gathered instead of returning at the first one.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
