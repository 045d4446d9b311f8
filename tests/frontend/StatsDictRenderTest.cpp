// The statistics and dictionary screens drawn offscreen, saved as stats_<what>.png and
// dict_<what>.png in the test's build folder for a look; everything the player taps lies on the
// screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/GameKeys.h"
#include "engine/input/SoftKeyboard.h"
#include "engine/render/SdlBackend.h"
#include "engine/storage/Plist.h"
#include "frontend/DictScene.h"
#include "frontend/StatsScene.h"
#include "match/WordHelper.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::FrontendFixture;
using fronttest::kDesignHeight;

class Render : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        startGame();
        // The picture is half the design size each way: 400 pixels show 800 design units, and the
        // height is halved to match.
        backend_ = engine::render::SdlBackend::createOffscreen(
            400, static_cast<int>(kDesignHeight / 2), engine::Size(800, kDesignHeight));
        ASSERT_NE(backend_, nullptr);
        backend_->attach(engine::Director::getInstance());
    }
    void TearDown() override {
        // The backend is attached to the director, so it is released before the fixture takes the
        // rest down.
        backend_.reset();
        WordHelper::destroyInstance();
        FrontendFixture::TearDown();
    }

    void write(const std::string& name, const std::string& text) const {
        const std::string path = harness_->writablePath() + name;
        // Names may contain folders, and opening a file for writing does not create them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void save(const std::string& name) {
        // A frame is run first so that the picture shows the present state of the scene.
        harness_->frame();
        const std::string file = std::string(WG_TEST_BINARY_DIR) + "/" + name + ".png";
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(backend_->saveFrame(file));
        EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
    // A missing node fails here too, so callers can pass the result of a lookup directly.
    void expectOnScreen(const engine::Node* node) const {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getBoundingBox();
        // A bounding box is given in the parent's coordinates, so its corners are converted by the
        // parent and not by the node.
        const engine::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 high =
            node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        EXPECT_GE(low.x, 0) << node->getName();
        EXPECT_LE(high.x, 800) << node->getName();
        EXPECT_GE(low.y, 0) << node->getName();
        EXPECT_LE(high.y, kDesignHeight) << node->getName();
    }

    std::unique_ptr<engine::render::SdlBackend> backend_;
};

TEST_F(Render, StatisticsWithFriendsAndTheResultPanel) {
    auto& user = VGame::getInstance()->getUserData();
    user[keys::USER_XP] = 5230;
    user[keys::USER_WINS] = 41;
    user[keys::USER_LOSSES] = 17;
    VGame::getInstance()->setCurrentLevelIndex(30);
    write(VGame::kNewWordsFile, "[\"cat\",\"dog\",\"emu\",\"gnu\"]");
    // Threshold i is 100 i, which puts a brain power of 5230 at percentile 52.
    std::string thresholds = "[";
    for (int i = 0; i < 100; ++i) thresholds += (i ? "," : "") + std::to_string(100 * i);
    write(StatsScene::kThresholdsFile, thresholds + "]");
    engine::ValueVector friends;
    const std::pair<const char*, int> records[] = {
        {"ann", 1500}, {"bob", 1700}, {"cy", 3300}, {"dee", 5400}, {"eve", 8200}};
    // Each friend needs two things: an entry in the list and a profile file named after the id.
    for (const auto& [id, xp] : records) {
        friends.emplace_back(engine::ValueMap{{"uID", engine::Value(id)}});
        write(std::string(id) + ".json", "{\"xp\":" + std::to_string(xp) + "}");
    }
    write(StatsScene::kFriendsFile, engine::valueVectorToPlistXml(friends));

    run(StatsScene::createScene(true));
    // Half a second catches the entrance in motion; the three seconds after it let it finish.
    harness_->advance(0.5f);
    save("stats_entrance");
    harness_->advance(3);
    save("stats");
    StatsScene* stats = running<StatsScene>();
    expectOnScreen(stats->getChildByTag(StatsScene::kCloseTag));
    expectOnScreen(harness_->findByName(StatsScene::kResultPanelName));
    for (const engine::Node* marker : stats->getFriendMarkers()) expectOnScreen(marker);

    // The box opens only for a marker with a close neighbour. The two lowest friends, at
    // percentiles 15 and 17, are near enough for that.
    harness_->tap(stats->getFriendMarkers().at(0));
    ASSERT_NE(stats->getGroupBox(), nullptr);
    save("stats_group");
}

// No thresholds file is written, so this is the screen without its record.
TEST_F(Render, StatisticsBeforeTheThresholdsAreDownloaded) {
    run(StatsScene::createScene(true));
    harness_->advance(1);
    save("stats_no_thresholds");
}

TEST_F(Render, DictionaryHelpSuggestionsAndNoMatch) {
    run(DictScene::createScene());
    // The input takes text only once it is attached, so this wait must come before anything is
    // typed.
    harness_->advance(DictScene::kAttachDelay);
    save("dict_help");
    engine::SoftKeyboard::getInstance().insertText("Ca");
    harness_->advance(0.2f);
    save("dict_suggestions");
    DictScene* dict = running<DictScene>();
    for (int tag : {DictScene::kCloseTag, DictScene::kInviteTag, DictScene::kInputTag,
                    DictScene::kSearchTag}) {
        expectOnScreen(harness_->findByTag(tag));
    }
    for (const engine::Node* line : dict->getContent()->getChildren()) expectOnScreen(line);
    // The letters follow the \"Ca\" typed before, and no word matches the result; the submit
    // button is looked for only now.
    engine::SoftKeyboard::getInstance().insertText("zq");
    harness_->advance(0.2f);
    expectOnScreen(harness_->findByTag(DictScene::kSubmitTag));
    save("dict_no_match");
}

}  // namespace
