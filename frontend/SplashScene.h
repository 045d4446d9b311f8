// SplashScene: the first screen, a plain colour layer shown while the game loads. For now it only
// shows the colour; the start-up load and the hand-over to the next screen are not built yet.
//
// Thread rules: main thread only.
#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
}

class SplashScene : public engine::LayerColor {
public:
    static engine::Scene* createScene();

protected:
    SplashScene();
};
