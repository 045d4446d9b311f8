// SinglePlayerScene: the story list. Until it is built it stands in with its name, a play button
// that starts the next stage of the story the player has reached, and the way back to the home
// screen.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class SinglePlayerScene : public StandInScreen {
public:
    static constexpr int kPlayTag = 2;
    static constexpr const char* kPlayName = "play";

    static engine::Scene* createScene();

    void onClick(engine::Ref* node) override;

private:
    SinglePlayerScene() = default;
    bool setUp();
    void leave() override;
    void playNextStage();
};
