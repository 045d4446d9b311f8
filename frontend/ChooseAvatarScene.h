// ChooseAvatarScene: the avatar chooser. Until it is built it stands in with its name and leads
// back to the lobby.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class ChooseAvatarScene : public StandInScreen {
public:
    static engine::Scene* createScene();

private:
    ChooseAvatarScene() = default;
    void leave() override;
};
