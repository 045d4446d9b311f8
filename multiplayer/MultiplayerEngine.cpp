#include "multiplayer/MultiplayerEngine.h"

#include "core/EventNames.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"

MultiplayerEngine* MultiplayerEngine::getInstance() {
    static MultiplayerEngine instance;
    return &instance;
}

void MultiplayerEngine::sendInGameMessage(const std::string& message) {
    sentMessages_.push_back(message);
}

void MultiplayerEngine::close(bool notify) {
    closings_.push_back(notify);
    if (notify) VGame::getInstance()->sendCustomEvent(events::EVENT_MP_ON_CLOSED);
}

int MultiplayerEngine::getGameType() const {
    const auto found = matchParameterMap_.find(matchkeys::GAME_TYPE);
    return found == matchParameterMap_.end() ? 0 : found->second.asInt();
}
