// Feeds any bytes to the reading of a message from the other player's results screen, the way
// the screen reads what the other device relays: an emoji it accepts must be a code the avatar
// can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "progression/ResultsMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ResultsMessage message = ResultsMessage::read(text);
    if (message.kind() == ResultsMessage::Kind::kEmoji) {
        const std::string& code = message.emoji();
        if (code.empty() || code.size() > ResultsMessage::kMaxCodeDigits) __builtin_trap();
        for (const char c : code) {
            if (c < '0' || c > '9') __builtin_trap();
        }
    }
    return 0;
}
