// One frame of a busy screen: 500 sprites and labels, each moving, ticked alone and ticked and
// drawn offscreen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace {

using namespace engine;

// Divisible by the 20 columns of the grid in busyScene, so its last row is full.
constexpr int kNodes = 500;
constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 400, kHeight = 640;
const Size kDesign(800, 1280);

// Sets the design size itself, so the run without a backend lays its nodes out in the same space
// as the run that draws.
Scene* busyScene() {
    Director::getInstance()->setDesignResolutionSize(kDesign.width, kDesign.height);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 20, 40, 255)));
    for (int i = 0; i < kNodes; ++i) {
        // The grid has 20 columns and 25 rows. The last node, i = 499, lands at x = 40 + 19 × 38 =
        // 762 and y = 40 + 24 × 48 = 1192, still inside the 800 × 1280 design size.
        const Vec2 at(40.0f + (i % 20) * 38, 40.0f + (i / 20) * 48);
        Node* node = nullptr;
        if (i % 2 == 0) {
            node = Sprite::create("1f62c.png");
            node->setScale(0.15f);
        } else {
            node =
                Label::createWithTTF("w" + std::to_string(i), "fonts/MuseoSansRounded-900.ttf", 20);
        }
        node->setPosition(at);
        // Repeats without end, so a long measurement does not run out of moving nodes.
        node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        scene->addChild(node);
    }
    return scene;
}

// The library may call this function several times while it looks for an iteration count, so each
// call builds its own scene and destroys the director at the end.
void BM_TickOnly(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->runWithScene(busyScene());
    // One tick outside the loop keeps the work of the first frame out of the measured time.
    director->tick(kFrame);
    for (auto _ : state) director->tick(kFrame);
    Director::destroyInstance();
}
BENCHMARK(BM_TickOnly);

void BM_TickAndOffscreenDraw(benchmark::State& state) {
    Director* director = Director::getInstance();
    auto backend = render::SdlBackend::createOffscreen(kWidth, kHeight, kDesign);
    backend->attach(director);
    director->runWithScene(busyScene());
    director->tick(kFrame);
    for (auto _ : state) director->tick(kFrame);
    // The backend is attached to the director, so it is released while the director still exists.
    backend.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_TickAndOffscreenDraw);

}  // namespace

BENCHMARK_MAIN();
