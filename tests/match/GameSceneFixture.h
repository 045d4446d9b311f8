// A running match screen for tests: the harness (real dispatcher, fake clocks, frames of 1/60 s),
// the game-wide state with the tutorials done, the game's own word lists, a recording host and
// sound player; the screens that follow a match (the results, the story, home) are the real ones,
// read back from the running scene, and what the match-server client was asked to send is read
// from its log. The player's side is played through the real keyboard: a word is typed by tapping
// its keys and the enter key; an online opponent's words arrive as relayed in-game messages on
// the event bus, as the match-server client delivers them.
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
#include "frontend/HomeScene.h"
#include "host/RecordingHost.h"
#include "match/EditableLabel.h"
#include "match/GameScene.h"
#include "match/VKeyboard.h"
#include "match/WordHelper.h"
#include "multiplayer/MultiplayerEngine.h"
#include "progression/DailyChallenge.h"
#include "progression/GameCompletedScene.h"
#include "progression/StoryScene.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"
#include "tests/match/ClientLog.h"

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

// The match screen's timeline as the tests wait on it: the screen's own delays, named once here.
namespace timeline {
// From the set-up to the first turn: the opening's wait, its panel scaling and its pause.
inline constexpr float kOpening = 1.0f + 0.4f + 0.5f;
// From an entry to the hand-over.
inline constexpr float kAfterPlayerEntry = 1.0f;
inline constexpr float kAfterOpponentEntry = 0.75f;
// The computer's word after the scores tutorial.
inline constexpr float kAfterScoresTutorial = 1.0f;
// The computer's word after its turn begins, and its first word after the opening.
inline constexpr float kComputerWord = 1.5f;
inline constexpr float kFirstComputerWord = 0.5f;
// After the last flavour line, and a line's pause when it names none.
inline constexpr float kAfterFlavour = 0.25f;
inline constexpr float kFlavourPause = 1.5f;
// How long an error popup stays.
inline constexpr float kPopup = 1.0f;
// A dialog's pop-in, or its pop-out, is over.
inline constexpr float kDialog = 0.3f;
// The new-word badge rises and fades out.
inline constexpr float kNewWordBadge = 0.8f;
// The challenge mark on a bubble waits, then rises and fades out.
inline constexpr float kChallengeMark = 0.5f + 0.5f;
// The keyboard's word timer moves on in steps of this.
inline constexpr float kTimerTick = 0.2f;
// A few frames: past a step, but not yet at the next one.
inline constexpr float kSlack = 0.05f;
// Past the hand-over, with the next turn begun.
inline constexpr float kSlackTurn = 0.2f;
}  // namespace timeline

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
        client_.forget();
        resetClient();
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
    }

    void TearDown() override {
        scene_ = nullptr;
        VGame::destroyInstance();
        harness_.reset();
        WordHelper::destroyInstance();
        resetClient();
        DailyChallenge::s_CheckedProgressedWord.clear();
        GameScene::s_FlavourIndex = 0;
        VGame::MULTIPLAYER_ON = false;
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::destroyInstance();
    }

    virtual std::uint32_t seed() const { return 7; }

    // The client is one object for the process: a quick match, no message received yet.
    static void resetClient() {
        auto* client = MultiplayerEngine::getInstance();
        client->getMatchParameterMap() = {{matchkeys::GAME_TYPE, Value(kQuickMatch)}};
        client->setLastInGameMessage("");
    }
    static void setGameType(int gameType) {
        MultiplayerEngine::getInstance()->getMatchParameterMap()[matchkeys::GAME_TYPE] = gameType;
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
        return harness_->advanceUntil([this] { return playersTurn() || !results().empty(); },
                                      maxSeconds) &&
               playersTurn();
    }
    bool waitForResult(float maxSeconds = 12) {
        return harness_->advanceUntil([this] { return !results().empty(); }, maxSeconds);
    }

    // The results screen running, as the match handed over to it: none or one.
    std::vector<Result> results() const {
        if (const auto* screen = runningLayer<GameCompletedScene>()) {
            return {{screen->getMatchParameterMap(), screen->getPlayerScore(),
                     screen->getOpponentScore(), screen->isWon(), screen->isPlayerPanelInFront()}};
        }
        return {};
    }
    // The screen a match was left for: "home", or "story" with the character and its name.
    std::vector<std::string> left() const {
        if (runningLayer<HomeScene>()) return {"home"};
        if (const auto* story = runningLayer<StoryScene>()) {
            return {"story " + std::to_string(story->getCharacter()) + " " +
                    story->getCharacterName()};
        }
        return {};
    }
    template <class T>
    static const T* runningLayer() {
        const engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (const engine::Node* child : running->getChildren()) {
            if (const auto* found = dynamic_cast<const T*>(child)) return found;
        }
        return nullptr;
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
            harness_->advance(timeline::kDialog);
            harness_->pressBack();
        }
    }

    // The opponent's word as the match-server client delivers it.
    void relay(const std::string& message) {
        MultiplayerEngine::getInstance()->setLastInGameMessage(message);
        VGame::getInstance()->sendCustomEvent(events::EVENT_MP_NEW_IN_GAME_MESSAGE);
    }
    void opponentPlays(const std::string& word, int points) {
        relay("{\"an\":\"fw\",\"w\":\"" + word + "\", \"pt\" : " + std::to_string(points) + "}");
    }

    void post(const char* name) { VGame::getInstance()->sendCustomEvent(name); }

    std::vector<std::string> sent(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& m : client_.messages()) {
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
    matchtest::ClientLog client_;

    static constexpr int kQuickMatch = 2;
};

}  // namespace scenetest
