// Where the settled results screen puts what it shows, after a won and a lost story stage and an
// online match, at the design size and at a tall and a wide window's: no two of the tip, the
// hearts, the buttons, the video offer, the banner, the players and the message line overlap,
// and all of them lie on the screen. Each case's frame is saved as results_layout_<name>.png in
// the test's build folder for a look.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GameKeys.h"
#include "core/ScreenSetup.h"
#include "core/VGame.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/Director.h"
#include "tests/progression/ResultsScreenFixture.h"

namespace {

using progressiontest::ResultsScreenFixture;
using Names = GameCompletedScene;

constexpr int kFrameWidth = 400;
constexpr float kSettled = 2.0f;

// A window's shape, as start-up turns it into a screen type and a design height.
struct Window {
    const char* name;
    float width;
    float height;
};
constexpr Window kDesign{"design", 800, 1200};
constexpr Window kTall{"tall", 1080, 2400};
constexpr Window kWide{"wide", 1600, 900};

struct LayoutCase {
    bool online;
    bool won;
    Window window;
};

std::string caseName(const LayoutCase& c) {
    return std::string(c.online ? "online" : c.won ? "won" : "lost") + "_" + c.window.name;
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << caseName(c);
}

struct Block {
    std::string name;
    engine::Rect box;
};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << b.name << " [" << b.box.getMinX() << ".." << b.box.getMaxX() << " x "
              << b.box.getMinY() << ".." << b.box.getMaxY() << "]";
}

class ResultsLayout : public ResultsScreenFixture, public testing::WithParamInterface<LayoutCase> {
protected:
    // The visible nodes the screen puts side by side; the background, the slab and the band lie
    // under everything by design, and the banner's text on the banner.
    static std::vector<Block> blocks(GameCompletedScene* screen) {
        std::vector<std::string> names = {
            Names::kBannerName,     Names::kPlayerAvatarName, Names::kOpponentAvatarName,
            Names::kPlayerNameName, Names::kOpponentNameName, Names::kVersusName,
            Names::kPositiveName,   Names::kBackName,         Names::kTipName,
            Names::kFirstOfferName, Names::kSecondOfferName,  Names::kMessageName};
        for (int i = 0; i < VGame::kLifeSlots; ++i) {
            names.push_back(Names::kHeartPrefix + std::to_string(i));
        }
        std::vector<Block> found;
        for (const std::string& name : names) {
            const engine::Node* node = screen->getChildByName(name);
            if (!node || !node->isVisible()) continue;
            const engine::Rect box = node->getBoundingBox();
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            found.push_back({name, box});
        }
        return found;
    }
};

TEST_P(ResultsLayout, NothingOverlapsAndAllIsOnScreen) {
    const LayoutCase& c = GetParam();
    const ScreenSetup setup = ScreenSetup::forFrame(c.window.width, c.window.height);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(setup.designWidth, setup.designHeight);
    director->setDesignResolutionSize(setup.designWidth, setup.designHeight);
    game_->setScreenType(setup.screenType);
    host_.rewardVideoAvailable = true;
    game_->getUserData()[keys::USER_NAME] = "Ann";
    const int frameHeight = static_cast<int>(kFrameWidth * setup.designHeight / setup.designWidth);
    auto backend = engine::render::SdlBackend::createOffscreen(
        kFrameWidth, frameHeight, engine::Size(setup.designWidth, setup.designHeight));
    ASSERT_NE(backend, nullptr);
    backend->attach(director);
    if (c.online) connect();
    GameCompletedScene* screen =
        showResults(c.online ? progressiontest::onlineMap() : progressiontest::storyMap(1, 3),
                    c.won, c.won ? 50 : 12);
    ASSERT_NE(screen, nullptr);
    harness_.advance(kSettled);
    // An online screen's message line shows once the opponent asks for a rematch.
    if (c.online) {
        relay(R"({"an":"request_rematch"})");
        harness_.frame();
    }
    EXPECT_TRUE(backend->saveFrame(std::string(WG_TEST_BINARY_DIR) + "/results_layout_" +
                                   caseName(c) + ".png"));

    const std::vector<Block> found = blocks(screen);
    EXPECT_EQ(screen->getChildByName(Names::kTipName) != nullptr, !c.won && !c.online);
    const engine::Rect visible(0, 0, setup.designWidth, setup.designHeight);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The video offer stands a little beyond the left edge on purpose.
        if (found[i].name != Names::kFirstOfferName && found[i].name != Names::kSecondOfferName) {
            EXPECT_TRUE(
                visible.containsPoint(found[i].box.origin) &&
                visible.containsPoint(engine::Vec2(found[i].box.getMaxX(), found[i].box.getMaxY())))
                << found[i] << " leaves the screen";
        }
        for (std::size_t j = i + 1; j < found.size(); ++j) {
            EXPECT_FALSE(overlap(found[i].box, found[j].box))
                << found[i] << " overlaps " << found[j];
        }
    }
    backend.reset();
}

constexpr LayoutCase kCases[] = {
    {false, true, kDesign}, {false, false, kDesign}, {true, true, kDesign},
    {false, true, kTall},   {false, false, kTall},   {true, true, kTall},
    {false, true, kWide},   {false, false, kWide},   {true, true, kWide},
};

INSTANTIATE_TEST_SUITE_P(Screens, ResultsLayout, testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
