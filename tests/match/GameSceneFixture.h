// A running match screen for tests: the harness (real dispatcher, fake clocks, frames of 1/60 s),
// the game-wide state with the tutorials done, the game's own word lists, a recording host and
// sound player, and recording links in place of the results screen, the screens a match is left
// for and the match-server client. The player's side is played through the real keyboard: a word
// is typed by tapping its keys and the enter key; an online opponent's words arrive as relayed
// in-game messages on the event bus, as the match-server client delivers them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/MatchKeys.h"
#include "core/VDialog.h"
#include "core/VGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "host/RecordingHost.h"
#include "match/EditableLabel.h"
#include "match/GameScene.h"
#include "match/GameSceneLinks.h"
#include "match/KeyboardLinks.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace scenetest {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

inline ValueVector texts(const std::vector<std::string>& list) {
    ValueVector out;
    for (const auto& text : list) out.emplace_back(text);
    return out;
}

// The match parameter maps the tests start from.
inline ValueMap singlePlayerMap(int target = 20, int opponentTarget = 20) {
    return {{matchkeys::GAME_TYPE, Value(1)},
            {matchkeys::GAME_CREATOR, Value(true)},
            {matchkeys::GAME_OPPONENT_NAME, Value("Duzo")},
            {matchkeys::GAME_CHARACTER, Value(1)},
            {matchkeys::GAME_STAGE, Value(2)},
            {matchkeys::RULE_SCORE_TO_WIN, Value(target)},
            {matchkeys::RULE_SCORE_TO_WIN_BOT, Value(opponentTarget)}};
}

inline ValueMap onlineMap(bool creator, int version, int target = 20) {
    return {{matchkeys::GAME_TYPE, Value(2)},
            {matchkeys::GAME_CREATOR, Value(creator)},
            {matchkeys::GAME_OPPONENT_ID, Value("g123")},
            {matchkeys::GAME_OPPONENT_NAME, Value("Sam")},
            {matchkeys::GAME_OPPONENT_CLIENT_ID, Value("c9")},
            {matchkeys::GAME_OPPONENT_MP_VER, Value(version)},
            {matchkeys::RULE_SCORE_TO_WIN, Value(target)}};
}

class GameSceneFixture : public ::testing::Test {
public:
    struct Result {
        ValueMap map;
        std::int64_t playerScore;
        std::int64_t opponentScore;
        bool won;
        bool playerInFront;
    };

    void SetUp() override {
        // Tests that run several matches tear down and set up again between them.
        results_.clear();
        left_.clear();
        messages_.clear();
        closes_.clear();
        lastMessage_.clear();
        progressedWord_.clear();
        gameType_ = 2;
        host_.clear();
        sounds_.log.clear();
        engine::testing::Harness::Options options;
        options.designSize = {800, 1308};
        options.seed = seed();
        harness_ = std::make_unique<engine::testing::Harness>(options);
        harness_->recordEvents(events::QMT_CUSTOM_EVENT);
        VGame* game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        game->getUserData()[keys::USER_FREE_HINTS] = 0;
        if (completeTutorials_) {
            game->setTutorialComplete(TUTORIAL_SP_1);
            game->setTutorialComplete(TUTORIAL_SP_2);
        }
        game->setCurrentLevelIndex(2);
        installLinks();
    }

    void TearDown() override {
        scene_ = nullptr;
        VGame::destroyInstance();
        harness_.reset();
        WordHelper::destroyInstance();
        GameSceneLinks::install({});
        KeyboardLinks::install({});
        GameScene::s_FlavourIndex = 0;
        VGame::MULTIPLAYER_ON = false;
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
    }

    virtual std::uint32_t seed() const { return 7; }

    void installLinks() {
        GameSceneLinks links;
        links.createGameCompletedScene = [this](const ValueMap& map, std::int64_t player,
                                                std::int64_t opponent, bool won, bool front) {
            results_.push_back({map, player, opponent, won, front});
            return engine::Scene::create();
        };
        links.createHomeScene = [this] {
            left_.push_back("home");
            return engine::Scene::create();
        };
        links.createStoryScene = [this](int character, const std::string& name) {
            left_.push_back("story " + std::to_string(character) + " " + name);
            return engine::Scene::create();
        };
        links.getCheckedProgressedWord = [this] { return progressedWord_; };
        links.clearCheckedProgressedWord = [this] { progressedWord_.clear(); };
        links.sendInGameMessage = [this](const std::string& m) { messages_.push_back(m); };
        links.closeConnection = [this](bool notify) { closes_.push_back(notify); };
        links.getGameType = [this] { return gameType_; };
        links.getLastInGameMessage = [this] { return lastMessage_; };
        GameSceneLinks::install(std::move(links));
        KeyboardLinks keyboardLinks;
        keyboardLinks.sendInGameMessage = [this](const std::string& m) { messages_.push_back(m); };
        keyboardLinks.closeConnection = [this](bool notify) { closes_.push_back(notify); };
        KeyboardLinks::install(std::move(keyboardLinks));
    }

    GameScene* start(const ValueMap& map) {
        engine::Scene* scene = GameScene::createScene(map);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        scene_ = dynamic_cast<GameScene*>(scene->getChildren().front());
        engine::Director::getInstance()->runWithScene(scene);
        harness_->frame();
        return scene_;
    }

    VKeyboard* keyboard() const { return scene_->getKeyboard(); }

    bool playersTurn() const {
        return !keyboard()->getInputLine()->getStartingLetter().empty() &&
               !scene_->isResultScheduled() && !dialogShown();
    }
    bool dialogShown() const {
        for (auto* child : scene_->getOverlay()->getChildren()) {
            if (dynamic_cast<VDialog*>(child)) return true;
        }
        return false;
    }
    template <class T>
    T* dialog() const {
        for (auto* child : scene_->getOverlay()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    bool waitForPlayersTurn(float maxSeconds = 12) {
        return harness_->advanceUntil([this] { return playersTurn() || !results_.empty(); },
                                      maxSeconds) &&
               playersTurn();
    }
    bool waitForResult(float maxSeconds = 12) {
        return harness_->advanceUntil([this] { return !results_.empty(); }, maxSeconds);
    }

    // A valid word for the player's start letter, the shortest at least minLetters long.
    std::string pickWord(std::size_t minLetters = 2) const {
        const std::string letter = keyboard()->getInputLine()->getStartingLetter();
        for (const auto& word : WordHelper::getInstance()->getAutoSuggessions(letter, 200)) {
            if (word.size() >= minLetters) return word;
        }
        return "";
    }

    void type(const std::string& word) {
        for (const char c : word) {
            engine::Sprite* key = keyboard()->getKey(std::string(1, c));
            ASSERT_NE(key, nullptr) << c;
            harness_->tap(key);
        }
        harness_->tap(keyboard()->getEnterKey());
    }

    // Waits for the player's turn and plays a word there; the word played, "" when no turn came.
    std::string playWord(std::size_t minLetters = 2) {
        if (!waitForPlayersTurn()) return "";
        const std::string word = pickWord(minLetters);
        EXPECT_FALSE(word.empty());
        type(word);
        return word;
    }

    // Waits for the player's turn and lets its time run out; in single player the missed-word
    // offer that follows is declined with the back key.
    void missTurn() {
        ASSERT_TRUE(waitForPlayersTurn());
        const float limit = keyboard()->getTimePerWord() + 2;
        harness_->advanceUntil([this] { return !playersTurn(); }, limit);
        if (harness_->advanceUntil([this] { return dialogShown(); }, 0.5f)) {
            harness_->advance(0.5f);
            harness_->pressBack();
        }
    }

    // The opponent's word as the match-server client delivers it.
    void relay(const std::string& message) {
        lastMessage_ = message;
        VGame::getInstance()->sendCustomEvent(events::EVENT_MP_NEW_IN_GAME_MESSAGE);
    }
    void opponentPlays(const std::string& word, int points) {
        relay("{\"an\":\"fw\",\"w\":\"" + word + "\", \"pt\" : " + std::to_string(points) + "}");
    }

    void post(const char* name) { VGame::getInstance()->sendCustomEvent(name); }

    std::vector<std::string> sent(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& m : messages_) {
            if (m.find("\"an\":\"" + kind + "\"") != std::string::npos) out.push_back(m);
        }
        return out;
    }
    std::vector<std::string> hostCalls(const std::string& method, std::size_t arg = 0) const {
        std::vector<std::string> out;
        for (const auto& call : host_.callsTo(method)) out.push_back(call.args.at(arg));
        return out;
    }
    bool storedFlag(const char* key) const {
        return engine::UserDefault::getInstance()->getBoolForKey(key, false);
    }

    // A new player has not seen the match tutorials yet.
    bool completeTutorials_ = true;
    std::unique_ptr<engine::testing::Harness> harness_;
    RecordingHost host_;
    gametest::RecordingSoundPlayer sounds_;
    GameScene* scene_ = nullptr;
    std::vector<Result> results_;
    std::vector<std::string> left_;
    std::vector<std::string> messages_;
    std::vector<bool> closes_;
    std::string lastMessage_;
    std::string progressedWord_;
    int gameType_ = 2;
};

}  // namespace scenetest
