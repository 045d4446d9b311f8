// SinglePlayerScene: the story list. For now only the screen the results screen leads to after a
// story's last stage: it shows its title; the stories come later.
//
// Thread rules: main thread only.
#pragma once

#include "core/VLayer.h"

namespace engine {
class Scene;
}

class SinglePlayerScene : public VLayer {
public:
    static engine::Scene* createScene();

private:
    SinglePlayerScene() = default;
    bool setUp();
};
