// EmojiShopScene: the emoji pack chooser. Until it is built it stands in with its name and leads
// back to the lobby.
//
// Thread rules: main thread only.
#pragma once

#include <array>
#include <string>

#include "core/StandInScreen.h"
#include "core/VGame.h"

namespace engine {
class Scene;
}

class EmojiShopScene : public StandInScreen {
public:
    static engine::Scene* createScene();

    // The folder of each emoji pack under "emojis/".
    static const std::array<std::string, VGame::kEmojiPackCount> EMOJIS;

private:
    EmojiShopScene() = default;
    void leave() override;
};
