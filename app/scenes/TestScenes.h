// The registered test scenes: small scenes that exercise the drawing of every node kind, shown by
// the desktop executable (--scene) and rendered to PNG files (--render-scene) and by tests.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace scenes {

struct TestScene {
    std::string name;
    engine::Size designSize;
    std::function<engine::Scene*()> create;
};

const std::vector<TestScene>& testScenes();
// nullptr when no scene has the name.
const TestScene* findTestScene(const std::string& name);
// Makes the scenes' own pictures findable (adds their folder to the search paths once).
void addTestMediaSearchPath();

}  // namespace scenes
