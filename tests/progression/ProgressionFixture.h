// A fixture for tests of the daily challenges and the results screen: the harness (this folder's
// fixtures, then the game's authored assets; a fake wall clock; frame time only through advance),
// the game-wide state, a recording host and sound player, and the event bus recorded. Tests give
// the challenges their definitions as text, or load this folder's definitions file with start().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "host/RecordingHost.h"
#include "match/WordHelper.h"
#include "progression/DailyChallenge.h"
#include "tests/core/GameFixture.h"
#include "tests/harness/Harness.h"

namespace progressiontest {

// One definition of the challenges file; an empty text or rarity, or a target below 0, leaves the
// member out.
struct Definition {
    Definition(std::string action = "", int target = -1, std::string text = "",
               std::string rarity = "common", int rewards = 1)
        : action(std::move(action)),
          target(target),
          text(std::move(text)),
          rarity(std::move(rarity)),
          rewards(rewards) {}

    std::string action;
    int target;
    std::string text;
    std::string rarity;
    int rewards;
};

inline std::string definitionsJSON(const std::vector<Definition>& definitions) {
    std::string json = "[";
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const Definition& d = definitions[i];
        json += i > 0 ? "," : "";
        json += "{\"action\":\"" + d.action + "\"";
        if (d.target >= 0) json += ",\"action_param1\":" + std::to_string(d.target);
        if (!d.text.empty()) json += ",\"action_param2\":\"" + d.text + "\"";
        if (!d.rarity.empty()) json += ",\"rarity\":\"" + d.rarity + "\"";
        json += ",\"icon\":\"play_new_words.png\",\"title\":\"Task " + std::to_string(i) +
                "\",\"titleFontSize\":30,\"rewards\":" + std::to_string(d.rewards) + "}";
    }
    return json + "]";
}

class ProgressionFixture : public ::testing::Test {
protected:
    static engine::testing::Harness::Options options() {
        engine::testing::Harness::Options o;
        o.assetPaths = {std::string(WG_TEST_FIXTURE_DIR), std::string(WG_ASSET_SOURCE_DIR)};
        return o;
    }

    void SetUp() override {
        harness_.recordEvents(events::QMT_CUSTOM_EVENT);
        game_ = VGame::getInstance();
        game_->init(0, 1, 1.0f, true);
    }

    void TearDown() override {
        DailyChallenge::stop();
        DailyChallenge::s_CheckedProgressedWord.clear();
        WordHelper::destroyInstance();
        VGame::destroyInstance();
    }

    // The challenges' definitions, as start() would have read them from the file.
    static void define(const std::vector<Definition>& definitions) {
        const std::string json = definitionsJSON(definitions);
        DailyChallenge::s_ChallengesJSONArray.Parse(json.c_str(), json.size());
        ASSERT_TRUE(DailyChallenge::s_ChallengesJSONArray.IsArray()) << json;
    }
    // n definitions that never count, rarity common.
    static std::vector<Definition> fillers(int n) {
        return std::vector<Definition>(static_cast<std::size_t>(n), Definition{});
    }
    // The in-memory set, as start() or a draw leaves it.
    static void activate(const std::vector<int>& indices) {
        DailyChallenge::s_ChallengesActions.clear();
        DailyChallenge::s_ChallengesIndexes.clear();
        for (const int index : indices) {
            DailyChallenge::s_ChallengesActions.push_back(
                DailyChallenge::getDefinition(index).action);
            DailyChallenge::s_ChallengesIndexes.push_back(index);
        }
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static std::string queue() {
        return store()->getStringForKey(DailyChallenge::kPendingToShowKey, "[]");
    }
    std::vector<std::string> hostCalls(const std::string& method) const {
        std::vector<std::string> calls;
        for (const auto& call : host_.callsTo(method)) {
            std::string text;
            for (const auto& arg : call.args) text += (text.empty() ? "" : " ") + arg;
            calls.push_back(text);
        }
        return calls;
    }
    std::vector<std::string> events() const { return harness_.eventData(events::QMT_CUSTOM_EVENT); }

    engine::testing::Harness harness_{options()};
    RecordingHost host_;
    gametest::RecordingSoundPlayer sounds_;
    VGame* game_ = nullptr;
};

}  // namespace progressiontest
