/*
 * Keeps one fixed table of test scenes, looked up by exact name, and adds the folder with their
 * pictures to the file utilities' search paths.
 */
#include "app/scenes/TestScenes.h"

#include "app/scenes/ShowcaseScene.h"
#include "engine/storage/FileUtils.h"

namespace scenes {

const std::vector<TestScene>& testScenes() {
    // Built on the first call and constant afterwards, so the pointers findTestScene returns stay
    // valid.
    static const std::vector<TestScene> scenes = {
        {Showcase::kName, Showcase::kDesignSize, &Showcase::create},
    };
    return scenes;
}

const TestScene* findTestScene(const std::string& name) {
    for (const TestScene& scene : testScenes())
        if (scene.name == name) return &scene;
    return nullptr;
}

void addTestMediaSearchPath() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = WG_TEST_SCENE_MEDIA_DIR;
    for (const std::string& path : files->getSearchPaths())
        if (path == folder + "/") return;
    files->addSearchPath(folder);
}

}  // namespace scenes
