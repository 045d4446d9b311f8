// HomeScene: the home screen. For now only the screen a daily special match goes back to when the
// player leaves it; its buttons and the abandoned-match check come later.
//
// Thread rules: main thread only.
#pragma once

#include "core/VLayer.h"

namespace engine {
class Scene;
}

class HomeScene : public VLayer {
public:
    // The fade of every scene change to and from the home screen but its own transitions.
    static constexpr float kFadeSeconds = 0.25f;

    static engine::Scene* createScene();

private:
    HomeScene() = default;
};
