// DictScene: the dictionary screen, where words are looked up outside a match. Until it is built it
// stands in with its name and leads back to the home screen.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class DictScene : public StandInScreen {
public:
    static engine::Scene* createScene();

private:
    DictScene() = default;
    void leave() override;
};
