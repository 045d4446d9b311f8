// GameCompletedScene: the results screen that follows every match. For now it does only the part
// of the bookkeeping the match relies on (the match's new words saved before the keyboard
// destroys the word engine, the match-in-progress flag cleared) and shows who won with both
// scores; totals, progress, lives, challenges and the buttons come later.
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>

#include "core/VLayer.h"
#include "engine/base/Value.h"

namespace engine {
class Scene;
}

class GameCompletedScene : public VLayer {
public:
    static constexpr const char* kResultName = "result";
    static constexpr const char* kScoresName = "scores";

    // map: a copy of the match parameter map; scores as the match screen hands them (-1 and -2
    // mark the player's losses by empty turns, a lost connection or quitting).
    static engine::Scene* createScene(const engine::ValueMap& map, std::int64_t playerScore,
                                      std::int64_t opponentScore, bool won,
                                      bool playerPanelInFront);

    const engine::ValueMap& getMatchParameterMap() const { return map_; }
    std::int64_t getPlayerScore() const { return playerScore_; }
    std::int64_t getOpponentScore() const { return opponentScore_; }
    bool isWon() const { return won_; }
    bool isPlayerPanelInFront() const { return playerPanelInFront_; }

private:
    GameCompletedScene() = default;
    bool setUp();

    engine::ValueMap map_;
    std::int64_t playerScore_ = 0;
    std::int64_t opponentScore_ = 0;
    bool won_ = false;
    bool playerPanelInFront_ = false;
};
