// A running keyboard for tests: the harness (real dispatcher, fake clocks, frames of 1/60 s), the
// game-wide state, small word lists of the test's own ahead of the game's assets, a recording host
// and sound player, recording links to the match-server client, and one VKeyboard placed at the
// bottom of a running scene as the match screen places it. Every entry the keyboard reports is
// kept in order; touches go through the dispatcher onto the keys' real positions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "host/RecordingHost.h"
#include "match/EditableLabel.h"
#include "match/KeyboardLinks.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"
#include "tests/match/WordFixture.h"

namespace keyboardtest {

// Sets up and clears away what a keyboard test runs in, and keeps what the keyboard reports.
// startEngine builds the harness, the word lists and the links, then makeKeyboard puts the game
// state in place and creates the keyboard, whose callback appends to entries_. Touches go in
// through the harness, so the tapping helpers need makeKeyboard to have run. Afterwards turns,
// count, soundsPlayed and the other readers pick their answers out of the recorded lists.
struct Entry {
    std::string text;
    int points;
    bool operator==(const Entry& other) const = default;
};

// GoogleTest prints values with this operator, so a failed comparison of turns() shows the words
// and points instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "(" << e.text << ", " << e.points << ")";
}

class KeyboardFixture : public ::testing::Test {
protected:
    // A test changes only the fields it is about. Screen type 1 goes with the 800 by 1416 design
    // size that startEngine takes by default, so a test that changes one for drawing has to change
    // the other too.
    struct Setup {
        int screenType = 1;
        int hints = 3;
        bool online = false;
        int layout = 0;
        bool tutorialPending = false;
        int emojiPack = 0;
        std::string ruleText = "Words of 3 letters or more";
    };

    void SetUp() override { startEngine(); }

    // Also called in the middle of a test that goes on with startEngine, so it has to leave the
    // fixture ready for a new start and bear being run twice.
    void TearDown() override {
        keyboard_ = nullptr;
        VGame::destroyInstance();
        harness_.reset();
        WordHelper::destroyInstance();
        // The installed links capture this fixture, so they are replaced with empty ones before it
        // goes; a later call would otherwise write into a dead object.
        KeyboardLinks::install({});
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
    }

    void startEngine(const engine::Size& designSize = {800, 1416}) {
        engine::testing::Harness::Options options;
        options.designSize = designSize;
        // The old harness must go first: make_unique alone would build the new one while the old
        // was still alive, and only then drop the old.
        harness_.reset();
        harness_ = std::make_unique<engine::testing::Harness>(options);
        words_ = harness_->writablePath() + "testassets/";
        std::filesystem::create_directories(words_ + "words");
        engine::FileUtils::getInstance()->setSearchPaths({words_, WG_ASSET_SOURCE_DIR});
        writeList("c", {"cat", "cab", "car", "cart", "cars", "cats", "carts", "cable"});
        writeList("s", {"sun", "sea", "sat", "set", "sit", "sets", "seat", "seats", "sit"});
        harness_->recordEvents(events::QMT_CUSTOM_EVENT);
        // A second start within one test begins with empty records. The logs in host_ and sounds_
        // are not emptied here, so their counts run on over both starts.
        entries_.clear();
        messages_.clear();
        closes_.clear();
        KeyboardLinks links;
        links.sendInGameMessage = [this](const std::string& m) { messages_.push_back(m); };
        links.closeConnection = [this](bool notify) { closes_.push_back(notify); };
        KeyboardLinks::install(std::move(links));
    }

    // Word files are sorted, as the shipped ones are.
    void writeList(const std::string& letter, std::vector<std::string> words) {
        std::sort(words.begin(), words.end());
        // std::unique drops only neighbouring duplicates, so it depends on the sort above: the two
        // "sit" of the s list end up side by side and one is written.
        words.erase(std::unique(words.begin(), words.end()), words.end());
        wordtest::writeText(words_ + "words/" + letter + ".json", wordtest::jsonArray(words));
    }

    VKeyboard* makeKeyboard(const Setup& setup) {
        VGame* game = VGame::getInstance();
        game->init(0, setup.screenType, 1.0f, true);
        game->getUserData()[keys::USER_FREE_HINTS] = setup.hints;
        if (!setup.tutorialPending) game->setTutorialComplete(TUTORIAL_SP_1);
        game->setCurrentLevelIndex(1);
        game->setCurrentEmojiPack(setup.emojiPack);
        // The layout reaches the keyboard through the stored setting, not as an argument, so it
        // has to be written before createKeyboard.
        engine::UserDefault::getInstance()->setIntegerForKey(VKeyboard::kLayoutKey, setup.layout);
        keyboard_ = VKeyboard::createKeyboard(
            [this](const std::string& text, int points, bool isPlayer) {
                EXPECT_TRUE(isPlayer);
                entries_.push_back({text, points});
            },
            setup.ruleText, setup.online);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a pointer.
        EXPECT_NE(keyboard_, nullptr);
        // 400 is the middle of the 800 point design width.
        keyboard_->setPosition(400, 0);
        auto* scene = engine::Scene::create();
        scene->addChild(keyboard_);
        engine::Director::getInstance()->runWithScene(scene);
        harness_->frame();
        return keyboard_;
    }

    VKeyboard* makeKeyboard() { return makeKeyboard(Setup{}); }

    engine::testing::Harness& harness() { return *harness_; }

    // Compares the frame objects themselves, so the sprite must hold the very frame the cache has
    // under that name.
    static bool shows(const engine::Sprite* sprite, const std::string& frame) {
        return sprite->getSpriteFrame() ==
               engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }

    // The ASSERT leaves only this helper; the test that called it carries on after the failure.
    void tapKey(const std::string& letter) {
        engine::Sprite* key = keyboard_->getKey(letter);
        ASSERT_NE(key, nullptr) << letter;
        harness_->tap(key);
    }
    // Taps one key per byte, so the letters must be plain ASCII.
    void type(const std::string& letters) {
        for (const char c : letters) tapKey(std::string(1, c));
    }
    void tapNode(const engine::Node* node) { harness_->tap(node); }
    void enter() { tapNode(keyboard_->getEnterKey()); }
    std::string text() const { return keyboard_->getInputLine()->getText(); }

    std::vector<std::string> busEvents() const {
        return harness_->eventData(events::QMT_CUSTOM_EVENT);
    }
    // The entries other than the typing and timer notices, which come along every turn.
    std::vector<Entry> turns() const {
        std::vector<Entry> out;
        for (const auto& e : entries_) {
            if (e.text != VKeyboard::EVENT_WORD_TYPING &&
                e.text != VKeyboard::EVENT_WORD_TIMER_ENDING) {
                out.push_back(e);
            }
        }
        return out;
    }
    // Looks through every entry, so unlike turns() it can also count the typing and timer notices.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& e : entries_) n += e.text == text ? 1 : 0;
        return n;
    }
    int soundsPlayed(const std::string& path) const {
        int n = 0;
        for (const auto& line : sounds_.log) n += line == "play " + path ? 1 : 0;
        return n;
    }
    std::vector<std::string> trackedEvents() const {
        std::vector<std::string> names;
        for (const auto& call : host_.callsTo("trackEvent")) names.push_back(call.args.at(0));
        return names;
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    std::string words_;
    RecordingHost host_;
    gametest::RecordingSoundPlayer sounds_;
    // Does not own the keyboard. A test that destroys it has to set this to null itself.
    VKeyboard* keyboard_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::string> messages_;
    std::vector<bool> closes_;
};

}  // namespace keyboardtest
