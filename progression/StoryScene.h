// StoryScene: the stage list of one story. For now only the screen a single-player match goes
// back to when the player leaves it: it knows its story and character name and shows the name;
// the stage buttons come later.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VLayer.h"

namespace engine {
class Scene;
}

class StoryScene : public VLayer {
public:
    static engine::Scene* createScene(int character, const std::string& name);

    int getCharacter() const { return character_; }
    const std::string& getCharacterName() const { return name_; }

private:
    StoryScene() = default;
    bool setUp();

    int character_ = 0;
    std::string name_;
};
