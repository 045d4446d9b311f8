// UTF-8 helpers for text inputs and labels. Invalid bytes count as one letter each, so a damaged
// text is still measured and edited one byte at a time instead of failing.
//
// Thread rules: stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::utf8 {

// Code points; an invalid byte decodes as U+FFFD.
std::vector<std::uint32_t> decode(const std::string& text);
std::size_t length(const std::string& text);
// The first `letters` letters of text.
std::string prefix(const std::string& text, std::size_t letters);
// The longest run of whole letters from the start that fits in maxBytes bytes.
std::string prefixOfBytes(const std::string& text, std::size_t maxBytes);
// The bytes of the last letter; "" for an empty text.
std::string lastLetter(const std::string& text);

}  // namespace engine::utf8
