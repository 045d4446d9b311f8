// The matching scene drawn offscreen at the moments a player sees: the search, the slot strip on
// its run, the landed mascot with its info card, the match tutorial and the countdown, saved as
// matching_<moment>.png in the test's build folder for a look.

#include "tests/multiplayer/MatchingFixture.h"

#include <filesystem>
#include <memory>

#include "engine/render/SdlBackend.h"

namespace mptest {
namespace {

using Scene = MultiPlayerMatchingScene;

class MatchingRender : public MatchingFixture {
protected:
    void TearDown() override {
        backend_.reset();
        MatchingFixture::TearDown();
    }

    void attach() {
        backend_ = engine::render::SdlBackend::createOffscreen(400, 600, {800, 1200});
        ASSERT_NE(backend_, nullptr);
        backend_->attach(engine::Director::getInstance());
    }

    void shoot(const std::string& moment) {
        harness_.frame();
        const std::string file = std::string(WG_TEST_BINARY_DIR) + "/matching_" + moment + ".png";
        ASSERT_TRUE(backend_->saveFrame(file));
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }

    std::unique_ptr<engine::render::SdlBackend> backend_;
};

TEST_F(MatchingRender, TheSearchWithBothPanels) {
    serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(kRoomCreated);
        peer.waitForClose();
    });
    attach();
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return has(events::EVENT_MP_WAITING_ON_OPPONENT); }));
    shoot("search");
}

TEST_F(MatchingRender, TheStripTheCardTheTutorialAndTheCountdown) {
    // The tutorial bot plays without a server, so every moment comes at a known time.
    VGame::getInstance()->getUserData()[keys::USER_WINS] = 0;
    attach();
    open(Scene::createSceneForQuickMatch());
    advanceTo(3.6);
    shoot("strip_run");
    advanceTo(6.0);
    ASSERT_NE(harness_.findByName(Scene::kInfoCardName), nullptr);
    shoot("card");
    ASSERT_TRUE(harness_.advanceUntil(
        [&] { return harness_.findByName(Scene::kTutorialPictureName) != nullptr; }, 3));
    harness_.advance(0.3f);
    shoot("tutorial");
    harness_.tap(harness_.findByTag(Scene::kTutorialOkTag));
    harness_.advance(1.2f);
    shoot("countdown");
}

}  // namespace
}  // namespace mptest
