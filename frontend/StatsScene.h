// StatsScene: the statistics screen: the player's brain power as a percentile, with the friends'
// markers. Until it is built it stands in with its name and leads back to the home screen.
//
// Thread rules: main thread only.
#pragma once

#include "core/StandInScreen.h"

namespace engine {
class Scene;
}

class StatsScene : public StandInScreen {
public:
    static engine::Scene* createScene(bool animate);

private:
    StatsScene() = default;
    void leave() override;
};
