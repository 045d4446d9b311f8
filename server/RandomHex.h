// RandomHex: identifiers and secrets that nobody can guess: bytes from the kernel's random
// source, written as lower-case hex.
//
// Thread rules: any thread.
#pragma once

#include <cstddef>
#include <string>

class RandomHex {
public:
    static constexpr std::size_t ID_BYTES = 16;  // 128 bits: tokens, room ids, the secret

    static std::string make(std::size_t bytes = ID_BYTES);
    // Compares in a time that depends only on the lengths, so an attacker cannot find a secret
    // or token one character at a time.
    static bool equalInConstantTime(const std::string& a, const std::string& b);
};
