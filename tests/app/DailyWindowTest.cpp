// The daily challenges in the desktop window under a virtual X server: a player whose saved state
// leaves only three challenges to draw, one of them a special match, opens the challenges dialog
// with a click on the home screen's button; the expired set is drawn again and spins in, the
// special match is started with its card's GO button and played to its results by clicks pushed
// into the window's event queue, and the window's frames are saved on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/start/GameStart.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "progression/DailyChallenge.h"
#include "rapidjson/document.h"
#include "tests/app/GameRun.h"
#include "tests/engine/TempFolder.h"

namespace {

using apptest::expectInOrder;
using apptest::GameRun;
using apptest::haveXvfb;

// The saved pending flags of the first-run tutorial (which keeps every home button but the story
// half from working), the results screen's and the daily reward's.
const char* const kTutorialKeys[] = {"sp_tut1", "sp_tut4", "sp_tut5"};
// A short special match the scripted player wins in a few words, and two word tasks.
constexpr const char* kSpecialTitle = "Win a friendly match with Duzo";
constexpr const char* kWordActions[] = {DailyChallenge::kStartsWith, DailyChallenge::kEndsWith};

struct Definitions {
    int count = 0;
    int special = DailyChallenge::kNoChallenge;
    std::vector<int> words;
};

// The shipped definitions: the special challenge and the first challenge of each word task.
Definitions readDefinitions() {
    GameStart::addAssetSearchPaths();
    rapidjson::Document json;
    json.Parse(engine::FileUtils::getInstance()
                   ->getStringFromFile(DailyChallenge::kDefinitionsFile)
                   .c_str());
    Definitions found;
    if (!json.IsArray()) return found;
    found.count = static_cast<int>(json.Size());
    for (const char* action : kWordActions) {
        for (int i = 0; i < found.count; ++i) {
            const rapidjson::Value& entry = json[static_cast<rapidjson::SizeType>(i)];
            if (entry["action"] == action) {
                found.words.push_back(i);
                break;
            }
        }
    }
    for (int i = 0; i < found.count; ++i) {
        const rapidjson::Value& entry = json[static_cast<rapidjson::SizeType>(i)];
        if (entry["action"] == DailyChallenge::kSpecialJson && entry["title"] == kSpecialTitle) {
            found.special = i;
        }
    }
    return found;
}

std::string completedKey(int index) {
    return DailyChallenge::kCompletedPrefix + std::to_string(index);
}

// Opens the player's key-value store the way the game does, from its folder.
template <class Use>
void withStore(const std::string& folder, Use use) {
    auto* files = engine::FileUtils::getInstance();
    const std::string before = files->getWritablePath();
    files->setWritablePath(folder);
    engine::UserDefault::destroyInstance();
    use(*engine::UserDefault::getInstance());
    engine::UserDefault::destroyInstance();
    files->setWritablePath(before);
}

// A player past the tutorials whose last set has expired (none is stored) and who has done every
// challenge but those kept, so that the dialog's new draw can only be these three.
void preparePlayer(const std::string& folder, const Definitions& definitions,
                   const std::set<int>& kept) {
    std::filesystem::create_directories(folder);
    withStore(folder, [&](engine::UserDefault& store) {
        for (const char* key : kTutorialKeys) store.setBoolForKey(key, false);
        store.setBoolForKey(DailyChallenge::kFirstSlotKey, false);
        for (int i = 0; i < definitions.count; ++i) {
            if (!kept.contains(i)) store.setBoolForKey(completedKey(i), true);
        }
        ASSERT_TRUE(store.flush());
    });
}

TEST(DailyWindowTest, TheHomeButtonOpensTheDrawnSetAndASpecialMatchIsPlayedFromItsCard) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    const Definitions definitions = readDefinitions();
    ASSERT_NE(definitions.special, DailyChallenge::kNoChallenge) << kSpecialTitle;
    ASSERT_EQ(definitions.words.size(), std::size(kWordActions));
    const std::set<int> kept = {definitions.special, definitions.words[0], definitions.words[1]};

    enginetest::TempFolder dir;
    const std::string player = dir / "ann/", shots = dir / "shots";
    preparePlayer(player, definitions, kept);
    const GameRun run =
        apptest::runWindow(dir, "--daily --autoplay --player " + player + " --shots " + shots);
    const std::string& output = run.output;
    if (run.skipped) GTEST_SKIP() << "Xvfb cannot start here: " << output;
    ASSERT_EQ(run.status, 0) << output;

    const std::string special = std::to_string(definitions.special);
    expectInOrder(
        output,
        {"screen: home\n", "home: opening the daily challenges\n",
         "daily challenges: card 1: ", "daily challenges: card 2: ", "daily challenges: card 3: ",
         std::string("daily challenges: GO on \"") + kSpecialTitle + "\"\n", "screen: match\n",
         "daily challenges: the special match of challenge " + special + " against Duzo starts\n",
         "turn  1  ", "screen: results\n", "result: the player"});
    // The new draw holds what the saved state left, each once.
    for (const int index : kept) {
        const std::string card = "challenge " + std::to_string(index) + " \"";
        const std::size_t at = output.find(card);
        EXPECT_NE(at, std::string::npos) << card << "\n" << output;
        EXPECT_EQ(output.find(card, at + 1), std::string::npos) << card << "\n" << output;
    }
    for (const char* shot : {"home", "daily-spin", "daily-rest", "special-start", "special-middle",
                             "special-results"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot + ".png")) << shot;
    }

    // The new set was saved, and a won special match completed its challenge and showed its reward.
    const bool won = output.find("result: the player won") != std::string::npos;
    withStore(player, [&](engine::UserDefault& store) {
        const std::string text = store.getStringForKey(DailyChallenge::kActiveChallengesKey);
        rapidjson::Document set;
        set.Parse(text.c_str());
        std::set<int> saved;
        if (set.IsArray()) {
            for (const auto& index : set.GetArray())
                saved.insert(index.IsInt() ? index.GetInt() : -1);
        }
        EXPECT_EQ(saved, kept) << text;
        EXPECT_EQ(store.getBoolForKey(completedKey(definitions.special)), won) << output;
        // The results screen took it off the queue to show its reward, once.
        EXPECT_EQ(store.getStringForKey(DailyChallenge::kPendingToShowKey).find(special),
                  std::string::npos);
    });
    const std::string completed =
        "daily challenges: the completed dialog of challenge " + special + " shows\n";
    EXPECT_EQ(output.find(completed) != std::string::npos, won) << output;
}

}  // namespace
