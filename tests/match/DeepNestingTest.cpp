// Every reader of JSON from outside meets the same damaged text: about 131,000 nested arrays, a
// valid document of 262 kB that a recursive parse cannot get through without exhausting the
// stack. Each reader must refuse it as it refuses any bad input, and the game must go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/ui/MediaCatalog.h"
#include "host/desktop/DesktopHost.h"
#include "tests/match/GameSceneFixture.h"
#include "tests/match/WordFixture.h"

namespace {

using scenetest::GameSceneFixture;
using wordtest::readText;
using wordtest::writeText;

constexpr std::size_t kNesting = 131'072;

const std::string& deepText() {
    static const std::string text = std::string(kNesting, '[') + std::string(kNesting, ']');
    return text;
}

class DeepNesting;

struct Reader {
    std::string name;
    // Puts the deep text where the reader finds it, has it read, and checks it was refused.
    std::function<void(DeepNesting&)> read;
};

class DeepNesting : public GameSceneFixture, public ::testing::WithParamInterface<Reader> {
public:
    static std::vector<Reader> readers();

protected:
    std::string writable(const std::string& name) const {
        return engine::FileUtils::getInstance()->writableFilePath(name);
    }
    // An asset folder searched before the game's own, for the shipped files a test damages.
    std::string damagedAssets() {
        const std::string folder = writable("damaged-assets/");
        std::filesystem::create_directories(folder + "words");
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        return folder;
    }
    WordHelper* freshEngine() {
        WordHelper::destroyInstance();
        return WordHelper::getInstance();
    }
};

std::vector<Reader> DeepNesting::readers() {
    return {
        {"settings_file",
         [](DeepNesting& t) {
             writeText(t.writable(engine::Settings::DEFAULT_FILE_NAME), deepText());
             EXPECT_FALSE(
                 engine::Settings::getInstance().loadFile(t.writable(engine::Settings::DEFAULT_FILE_NAME)));
         }},
        {"media_catalogue",
         [](DeepNesting&) {
             EXPECT_FALSE(engine::MediaCatalog::getInstance().loadJson(deepText()));
             engine::MediaCatalog::getInstance().loadFile(WG_ASSET_SOURCE_DIR "/media.json");
         }},
        {"new_word_history",
         [](DeepNesting& t) {
             writeText(t.writable(VGame::kNewWordsFile), deepText());
             EXPECT_FALSE(t.freshEngine()->isWordTypedEver("cat"));
             EXPECT_EQ(VGame::getInstance()->getNewWordsCount(false), 0);
         }},
        {"word_list",
         [](DeepNesting& t) {
             writeText(t.damagedAssets() + "words/bot_c.json", deepText());
             WordHelper* words = t.freshEngine();
             words->init("c", true, false);
             EXPECT_EQ(words->requestWordAI(), "c");
         }},
        {"forbidden_words",
         [](DeepNesting& t) {
             writeText(t.damagedAssets() + VGame::kBadWordsFile, deepText());
             EXPECT_FALSE(t.freshEngine()->isBadWord("cat", false));
             EXPECT_FALSE(VGame::getInstance()->isBadWord("cat"));
         }},
        {"desktop_profile",
         [](DeepNesting& t) {
             const std::string folder = t.writable("desktop/");
             writeText(folder + DesktopHost::kProfileFile, deepText());
             DesktopHost host(folder);
             host.connectFacebook(false);
             EXPECT_NE(readText(folder + DesktopHost::kLogFile).find("profileUnreadable"),
                       std::string::npos);
         }},
        {"desktop_cloud_file",
         [](DeepNesting& t) {
             const std::string folder = t.writable("desktop/");
             writeText(folder + DesktopHost::kCloudFile, deepText());
             DesktopHost host(folder);
             host.restoreUserData("fb1");
             host.saveUserDataToCloud("fb1", "{}");
             EXPECT_EQ(readText(folder + DesktopHost::kCloudFile), deepText());
         }},
        {"pending_invitation",
         [](DeepNesting& t) {
             t.host_.pendingMPInvitation = deepText();
             ASSERT_NE(t.start(scenetest::onlineMap(true, 2)), nullptr);
             EXPECT_FALSE(t.scene_->checkPendingMPInvitations());
         }},
        {"relayed_in_game_message",
         [](DeepNesting& t) {
             ASSERT_NE(t.start(scenetest::onlineMap(false, 2)), nullptr);
             t.harness_->advance(2);
             t.relay(deepText());
             // The opponent's real word still counts: the match goes on.
             t.opponentPlays("cat", 3);
             EXPECT_TRUE(t.waitForPlayersTurn());
         }},
    };
}

TEST_P(DeepNesting, IsRefusedAndTheGameGoesOn) {
    GetParam().read(*this);
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepNesting, ::testing::ValuesIn(DeepNesting::readers()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
