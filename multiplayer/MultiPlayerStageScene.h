// MultiPlayerStageScene: the multiplayer lobby: quick matches, friends and recent opponents. Until
// it is built it stands in with its name and leads back to the home screen.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class MultiPlayerStageScene : public StandInScreen {
public:
    // Whether the lobby's friends tab was showing when the player last challenged someone.
    static bool s_ShowingFriends;

    static engine::Scene* createScene(bool animate);

private:
    MultiPlayerStageScene() = default;
    void leave() override;
};
