// What the match screen and the keyboard asked of the match-server client since the log was made:
// the in-game messages it was to send and the closings, with their notify flags. The client is
// one object for the process, so a test reads only what came after its own start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "multiplayer/MultiplayerEngine.h"

namespace matchtest {

class ClientLog {
public:
    ClientLog() { forget(); }

    void forget() {
        messagesBefore_ = client()->getSentMessages().size();
        closingsBefore_ = client()->getClosings().size();
    }

    std::vector<std::string> messages() const {
        const auto& all = client()->getSentMessages();
        return {all.begin() + static_cast<std::ptrdiff_t>(messagesBefore_), all.end()};
    }
    std::vector<bool> closings() const {
        const auto& all = client()->getClosings();
        return {all.begin() + static_cast<std::ptrdiff_t>(closingsBefore_), all.end()};
    }

private:
    static MultiplayerEngine* client() { return MultiplayerEngine::getInstance(); }

    std::size_t messagesBefore_ = 0;
    std::size_t closingsBefore_ = 0;
};

}  // namespace matchtest
