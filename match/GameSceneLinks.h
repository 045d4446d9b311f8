// GameSceneLinks: the calls the match screen makes into the folders built on top of it: the
// results screen and the screens a match is left for (progression, front end), the daily
// challenges' progressed word, and the match-server client (multiplayer). Dependencies point from
// later folders to earlier ones, so the match screen reaches these through functions that the
// start entry installs; tests install their own.
//
// Promises: a link left empty does nothing (a scene link gives no scene, a getter gives 0 or "").
// Thread rules: installed and called on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Value.h"

namespace engine {
class Scene;
}

struct GameSceneLinks {
    // GameCompletedScene::createScene(map, playerScore, opponentScore, won, playerPanelInFront).
    std::function<engine::Scene*(const engine::ValueMap&, std::int64_t, std::int64_t, bool, bool)>
        createGameCompletedScene;
    // HomeScene::createScene.
    std::function<engine::Scene*()> createHomeScene;
    // StoryScene::createScene(character, opponent name).
    std::function<engine::Scene*(int, const std::string&)> createStoryScene;

    // DailyChallenge::s_CheckedProgressedWord: read, and emptied once shown.
    std::function<std::string()> getCheckedProgressedWord;
    std::function<void()> clearCheckedProgressedWord;

    // MultiplayerEngine::getInstance()->sendInGameMessage(message).
    std::function<void(const std::string&)> sendInGameMessage;
    // MultiplayerEngine::getInstance()->close(notify).
    std::function<void(bool)> closeConnection;
    // MultiplayerEngine::getInstance()->getGameType().
    std::function<int()> getGameType;
    // The last in-game message the match-server client received, as JSON text.
    std::function<std::string()> getLastInGameMessage;

    static const GameSceneLinks& get();
    static void install(GameSceneLinks links);
};
