// Feeds any bytes to the reading of a relayed in-game message and to the check of its entry, the
// way the match screen uses them on what the other device sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "match/MatchRules.h"
#include "match/PeerMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PeerMessage message = PeerMessage::read(text);
    // The chain to follow comes from the first byte, so that both rules are explored.
    const std::string current = size > 0 ? std::string(1, static_cast<char>(data[0])) : "";
    for (const bool plainChain : {true, false}) {
        if (const auto points = message.entryPoints(current, plainChain)) {
            const auto length = static_cast<int>(message.word().size());
            if (*points != 0 && *points != length && *points != length + MatchRules::kNewWordBonus)
                __builtin_trap();
        }
    }
    return 0;
}
