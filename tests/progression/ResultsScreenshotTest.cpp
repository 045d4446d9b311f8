// The results screen drawn offscreen once it has settled, after a won story stage, a lost one and
// an online match, saved as results_<name>.png in the test's build folder for a look. The slab
// stands on the side of the player's panel in the other colour; what is drawn is checked where
// the screen puts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/render/SdlBackend.h"
#include "tests/progression/ResultsScreenFixture.h"

namespace {

using progressiontest::ResultsScreenFixture;

// The screen type whose design height the harness uses.
constexpr int kScreenType = 3;
constexpr int kFrameWidth = 400;
constexpr int kFrameHeight = 600;

struct ShotCase {
    const char* name;
    bool online;
    bool won;
    bool playerPanelInFront;
    // Two points off every node: one on the slab, one on the background.
    engine::Vec2 onSlab;
    engine::Vec2 onBackground;
    engine::Color3B slab;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

const engine::Color3B kBright(232, 72, 85);
const engine::Color3B kDark(45, 48, 71);

class ResultsScreenshot : public ResultsScreenFixture,
                          public testing::WithParamInterface<ShotCase> {};

TEST_P(ResultsScreenshot, DrawsTheSettledScreen) {
    const ShotCase& c = GetParam();
    game_->setScreenType(kScreenType);
    host_.rewardVideoAvailable = true;
    game_->getUserData()[keys::USER_NAME] = "Ann";
    game_->getUserData()[keys::USER_XP] = 240;
    auto backend = engine::render::SdlBackend::createOffscreen(kFrameWidth, kFrameHeight,
                                                               engine::Size(800, 1200));
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    if (c.online) connect();
    showResults(c.online ? progressiontest::onlineMap() : progressiontest::storyMap(1, 3), c.won,
                c.won ? 50 : 12, c.playerPanelInFront);
    harness_.advance(2.0f);

    const std::string file = std::string(WG_TEST_BINARY_DIR) + "/results_" + c.name + ".png";
    ASSERT_TRUE(backend->saveFrame(file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    const engine::Color4B slab = backend->readDesignPoint(c.onSlab);
    const engine::Color4B background = backend->readDesignPoint(c.onBackground);
    const engine::Color3B other = c.slab.r == kBright.r ? kDark : kBright;
    EXPECT_EQ(engine::Color3B(slab.r, slab.g, slab.b), c.slab);
    EXPECT_EQ(engine::Color3B(background.r, background.g, background.b), other);
    backend.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Shots, ResultsScreenshot,
    testing::Values(ShotCase{"won", false, true, true, {60, 400}, {760, 400}, kBright},
                    ShotCase{"lost", false, false, true, {60, 400}, {760, 400}, kBright},
                    ShotCase{"online", true, true, false, {760, 400}, {40, 400}, kDark}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
