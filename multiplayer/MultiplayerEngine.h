// MultiplayerEngine: the match-server client, one object for the process. For now it holds only
// what the match screen and the keyboard call: the in-game messages they send, closing the
// connection, the kind of online match, and the last in-game message received. There is no
// connection yet, so sending and closing reach no server; the message log lets the desktop game
// and tests see what would have been sent.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

class MultiplayerEngine {
public:
    static MultiplayerEngine* getInstance();

    MultiplayerEngine(const MultiplayerEngine&) = delete;
    MultiplayerEngine& operator=(const MultiplayerEngine&) = delete;

    void sendInGameMessage(const std::string& message);
    // notify: whether the closing is reported on the event bus ("EVENT_MP_ON_CLOSED").
    void close(bool notify);
    // "game_type" of the online match's parameter map: 2 a quick match, 3 a challenge.
    int getGameType() const;
    engine::ValueMap& getMatchParameterMap() { return matchParameterMap_; }

    // The in-game message that the last "EVENT_MP_NEW_IN_GAME_MESSAGE" announced, as JSON text.
    const std::string& getLastInGameMessage() const { return lastInGameMessage_; }
    void setLastInGameMessage(std::string message) { lastInGameMessage_ = std::move(message); }

    const std::vector<std::string>& getSentMessages() const { return sentMessages_; }

private:
    MultiplayerEngine() = default;

    engine::ValueMap matchParameterMap_;
    std::string lastInGameMessage_;
    std::vector<std::string> sentMessages_;
};
