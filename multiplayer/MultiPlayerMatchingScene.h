// MultiPlayerMatchingScene: the screen between a request for an online match and the match
// itself: it finds the opponent (a quick match, a challenge, accepting one, or a rematch), then
// draws the match's rule, counts down and opens the match screen.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VLayer.h"

namespace engine {
class Scene;
}

class MultiPlayerMatchingScene : public VLayer {
public:
    // Modes.
    static constexpr int kQuickMatchMode = 2;
    static constexpr int kChallengeMode = 3;
    static constexpr int kAcceptMode = 4;
    static constexpr int kReMatchMode = 5;

    // Each returns a new scene holding the screen, or nullptr when it could not be built; the
    // caller replaces the running scene with it.
    static engine::Scene* createSceneForQuickMatch();
    static engine::Scene* createSceneForChallenge(const std::string& id, const std::string& name,
                                                  int xp, bool byRefNumber);
    static engine::Scene* createSceneForAcceptChallenge(const std::string& roomId,
                                                        const std::string& id,
                                                        const std::string& name, int xp);
    static engine::Scene* createSceneForReMatch();

    int getMode() const { return mode_; }

private:
    MultiPlayerMatchingScene() = default;
    bool setUp();

    int mode_ = kQuickMatchMode;
    int opponentXp_ = 0;
    bool byReferenceNumber_ = false;
    std::string opponentId_;
    std::string opponentName_;
    std::string roomId_;
};
