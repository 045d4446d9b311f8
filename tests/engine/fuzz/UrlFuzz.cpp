// Feeds arbitrary text to the address parser and to percentEncode, and checks what they promise:
// a parsed address has a known scheme, a port, a target starting with "/" and nothing in it that
// could break a request line; an encoded text holds only unreserved characters and %XX.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/net/Url.h"

namespace {

bool lineSafe(const std::string& text) {
    for (const unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool unreservedOrEscape(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') continue;
        if (c != '%' || i + 2 >= text.size() || !std::isxdigit(text[i + 1]) ||
            !std::isxdigit(text[i + 2]))
            return false;
        i += 2;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<engine::Url> url = engine::Url::parse(text)) {
        if (url->scheme != "http" && url->scheme != "https" && url->scheme != "ws") std::abort();
        if (url->port == 0 || url->host.empty()) std::abort();
        if (url->target.empty() || url->target[0] != '/') std::abort();
        if (!lineSafe(url->host) || !lineSafe(url->target) || !lineSafe(url->hostHeader()))
            std::abort();
    }
    if (!unreservedOrEscape(engine::percentEncode(text))) std::abort();
    return 0;
}
