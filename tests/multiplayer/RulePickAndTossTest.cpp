// From a known opponent to the match screen, with the shared generator seeded: the rule range by
// the opponent's version and the decoys, the toss made by the other device and taken by the room
// creator (malformed tosses and rules from the peer included), a connection lost at the last
// count, and a creator whose toss never comes.

#include "tests/multiplayer/MatchingFixture.h"

#include <rapidjson/document.h>

#include <atomic>
#include <set>

#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/SkeletonNode.h"

namespace mptest {
namespace {

using namespace events;
using Scene = MultiPlayerMatchingScene;
using Texts = std::vector<std::string>;

std::string giMessage(int rule) {
    return R"({"an":"gi", "rule":)" + std::to_string(rule) + "}";
}

std::string gbMessage(bool creator) {
    return std::string(R"({"an":"gb","creator":)") + (creator ? "true" : "false") + "}";
}

// The "ruleText" of a shipped multiplayer rule.
std::string shippedRuleText(int rule) {
    std::string text;
    engine::FileUtils::getInstance()->readFile("game/multiplayer.json", text);
    rapidjson::Document rules;
    rules.Parse(text.c_str());
    return rules[static_cast<rapidjson::SizeType>(rule)]["ruleText"].GetString();
}

class RulePickAndToss : public MatchingFixture {
protected:
    // The other device of a quick match plays the creator: it relays the given messages once the
    // room is there, then records what this device relays back.
    ScriptedServer& serveAsCreator(Texts messages) {
        return serve([messages](ScriptedServer::Peer& peer) {
            peer.authenticate();
            peer.hear();
            peer.say(roomWith(false));
            for (const auto& message : messages) peer.say(relayed(message));
            peer.waitForClose();
        });
    }

    // This device made the room; the other answers its rule with toss (nothing when empty).
    ScriptedServer& serveAsReceiver(const std::string& toss) {
        return serve([toss](ScriptedServer::Peer& peer) {
            peer.authenticate();
            peer.hear();
            peer.say(roomWith(true));
            peer.hear();
            if (!toss.empty()) peer.say(relayed(toss));
            peer.waitForClose();
        });
    }

    // This device's side of a match where the other device made the room: whether it moves first,
    // and the toss it relayed.
    std::pair<bool, std::string> playAsReceiver(std::uint32_t seed) {
        ScriptedServer& server = serveAsCreator({giMessage(3)});
        engine::seedRandom(seed);
        open(Scene::createSceneForQuickMatch());
        GameScene* match = waitForMatch();
        if (!match) return {false, ""};
        EXPECT_TRUE(heardAtLeast(3));
        return {at(match->getMatchParameterMap().values(), matchkeys::GAME_CREATOR).asBool(),
                server.heard().at(2)};
    }

    bool playAsCreator(const std::string& toss) {
        serveAsReceiver(toss);
        open(Scene::createSceneForQuickMatch());
        GameScene* match = waitForMatch();
        EXPECT_NE(match, nullptr);
        return match &&
               at(match->getMatchParameterMap().values(), matchkeys::GAME_CREATOR).asBool();
    }

    // Starts the next device from nothing: a new client, no server.
    void nextDevice() {
        MultiplayerEngine::destroyInstance();
        server_.reset();
    }
};

// The rule drawn for opponents of each version, over many seeds.
struct VersionCase {
    const char* name;
    bool hasVersion;
    int version;
    int highestRule;
};

class RuleRange : public RulePickAndToss, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(RuleRange, FollowsTheOpponentsVersionAndDecoysNeverRepeatOrReachTheLastRule) {
    const VersionCase& c = GetParam();
    std::set<int> drawn;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // A rematch: the opponent is known at once, and this device made the room.
        engine::ValueMap& map = client()->getMatchParameterMap();
        map = {{matchkeys::GAME_CREATOR, engine::Value(true)},
               {matchkeys::GAME_OPPONENT_ID, engine::Value("fb2002")}};
        if (c.hasVersion) map[matchkeys::GAME_OPPONENT_MP_VER] = c.version;
        engine::seedRandom(seed);
        open(Scene::createSceneForReMatch());
        advanceTo(Scene::kStartDelay + Scene::kRulePickDelay + 0.1);
        const int rule = screen_->getRuleIndex();
        drawn.insert(rule);
        const std::vector<int>& decoys = screen_->getDecoyRules();
        ASSERT_EQ(decoys.size(), 3u);
        EXPECT_EQ(std::set<int>(decoys.begin(), decoys.end()).size(), 3u);
        for (const int decoy : decoys) {
            EXPECT_NE(decoy, rule);
            EXPECT_TRUE(decoy >= 0 && decoy <= 8) << decoy;
        }
    }
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), c.highestRule);
}

const VersionCase kVersionCases[] = {
    {"NoVersion", false, 0, 8}, {"Version1", true, 1, 8}, {"Version3", true, 3, 8},
    {"Version4", true, 4, 9},   {"Version7", true, 7, 9},
};

INSTANTIATE_TEST_SUITE_P(Versions, RuleRange, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulePickAndToss, TheOtherDeviceTakesTheRuleTossesAtTheLastCountAndOpensTheMatch) {
    ScriptedServer& server = serveAsCreator({giMessage(9)});
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return screen_->getRuleIndex() == 9; }));
    EXPECT_FALSE(screen_->getBackButton()->isVisible());
    ASSERT_TRUE(settle([&] { return harness_.findByName(Scene::kCountdownName) != nullptr; }));
    const double countdownStart = now();
    EXPECT_EQ(server.heard().size(), 2u);

    ASSERT_TRUE(heardAtLeast(3, 5));
    // The toss leaves with the count that shows 1.
    EXPECT_NEAR(now() - countdownStart, 4 * 0.9, 0.15);
    const std::string toss = server.heard()[2];
    EXPECT_TRUE(toss == relayTo(gbMessage(true)) || toss == relayTo(gbMessage(false))) << toss;

    GameScene* match = waitForMatch();
    ASSERT_NE(match, nullptr);
    const engine::ValueMap& map = match->getMatchParameterMap().values();
    EXPECT_EQ(at(map, matchkeys::GAME_CREATOR).asBool(), toss == relayTo(gbMessage(true)));
    EXPECT_EQ(at(map, matchkeys::RULE_TEXT).asString(), shippedRuleText(9));
    EXPECT_EQ(at(map, matchkeys::GAME_OPPONENT_CLIENT_ID).asString(), kOtherClientId);
    EXPECT_FALSE(match->isDisguisedBot());
}

TEST_F(RulePickAndToss, ARematchGoesOnOnTheOpenConnectionWithTheLastTossesCreator) {
    ScriptedServer& server = serve([](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(roomWith(false));
        peer.waitForClose();
    });
    client()->quickMatch(true);
    ASSERT_TRUE(settle([&] { return has(EVENT_MP_OPPONENT_FOUND); }));
    // The last match's toss made this device the one to move first; the results screen kept it.
    engine::ValueMap& map = client()->getMatchParameterMap();
    map[matchkeys::GAME_CREATOR] = true;
    map[matchkeys::GAME_REMATCH] = true;
    host_.clear();
    open(Scene::createSceneForReMatch());
    EXPECT_EQ(status(), Scene::kPleaseWaitText);
    advanceTo(Scene::kStartDelay + 0.1);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(screen_->getOpponentNameLabel()->getString(), "Bo");
    ASSERT_TRUE(heardAtLeast(3));
    EXPECT_EQ(server.heard()[2], relayTo(giMessage(screen_->getRuleIndex())));
    EXPECT_EQ(server.connections(), 1);
    // A rematch reports no new search.
    EXPECT_TRUE(host_.callsTo("trackEvent").empty());
    EXPECT_TRUE(host_.callsTo("trackEventDDNA").empty());
}

TEST_F(RulePickAndToss, ARematchPlaysOnlyItsNewRuleNotTheLastMatchsOnTop) {
    const char* ruleMembers[][2] = {{"excludeLS", matchkeys::RULE_EXCLUDE_LETTERS},
                                    {"randStartL", matchkeys::RULE_RAND_START_L},
                                    {"notEndLS", matchkeys::RULE_NOT_ENDS},
                                    {"strictEnd", matchkeys::RULE_STRINCT_ENDS}};
    std::string text;
    engine::FileUtils::getInstance()->readFile("game/multiplayer.json", text);
    rapidjson::Document rules;
    rules.Parse(text.c_str());
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // The last match was played under "No E or X" with random starts on top.
        engine::ValueMap& map = client()->getMatchParameterMap();
        map = {{matchkeys::GAME_CREATOR, engine::Value(true)},
               {matchkeys::GAME_OPPONENT_ID, engine::Value("fb2002")},
               {matchkeys::GAME_REMATCH, engine::Value(true)},
               {matchkeys::RULE_EXCLUDE_LETTERS,
                engine::Value(engine::ValueVector{engine::Value("e"), engine::Value("x")})},
               {matchkeys::RULE_RAND_START_L, engine::Value(1)},
               {matchkeys::RULE_TEXT, engine::Value("No E or X")}};
        engine::seedRandom(seed);
        open(Scene::createSceneForReMatch());
        advanceTo(Scene::kStartDelay + Scene::kRulePickDelay + 0.1);
        const int rule = screen_->getRuleIndex();
        const rapidjson::Value& shipped = rules[static_cast<rapidjson::SizeType>(rule)];
        const engine::ValueMap& now = client()->getMatchParameterMap();
        EXPECT_EQ(at(now, matchkeys::RULE_TEXT).asString(), shippedRuleText(rule));
        for (const auto& [member, key] : ruleMembers) {
            EXPECT_EQ(now.count(key) == 1, shipped.HasMember(member))
                << "rule " << rule << ", " << member;
        }
    }
}

// The room creator takes the other device's toss, whatever shape it comes in.
struct TossCase {
    const char* name;
    const char* toss;
    bool movesFirst;
};

class TakenToss : public RulePickAndToss, public ::testing::WithParamInterface<TossCase> {};

TEST_P(TakenToss, GivesTheCreatorTheOppositeAndItSendsNoTossOfItsOwn) {
    const TossCase& c = GetParam();
    EXPECT_EQ(playAsCreator(c.toss), c.movesFirst);
    // Its rule went out, and nothing else.
    ASSERT_EQ(client()->getSentMessages().size(), 1u);
    EXPECT_EQ(client()->getSentMessages()[0].rfind(R"({"an":"gi", "rule":)", 0), 0u);
}

const TossCase kTossCases[] = {
    {"OtherMovesFirst", R"({"an":"gb","creator":true})", false},
    {"CreatorMovesFirst", R"({"an":"gb","creator":false})", true},
    {"NoCreatorMember", R"({"an":"gb"})", true},
    {"CreatorAsText", R"({"an":"gb","creator":"true"})", true},
    {"CreatorAsNumber", R"({"an":"gb","creator":1})", true},
};

INSTANTIATE_TEST_SUITE_P(Tosses, TakenToss, ::testing::ValuesIn(kTossCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulePickAndToss, ExactlyOneOfTheTwoDevicesMovesFirst) {
    std::set<bool> receiverDraws;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto [receiverFirst, relayedToss] = playAsReceiver(seed);
        receiverDraws.insert(receiverFirst);
        // What the server heard is what it delivers to the creator.
        const std::string prefix = R"({"an":"m","to":"device-bo","p":)";
        ASSERT_EQ(relayedToss.rfind(prefix, 0), 0u) << relayedToss;
        const std::string toss =
            relayedToss.substr(prefix.size(), relayedToss.size() - prefix.size() - 1);
        nextDevice();
        const bool creatorFirst = playAsCreator(toss);
        EXPECT_NE(receiverFirst, creatorFirst) << "seed " << seed;
        nextDevice();
    }
    // Both outcomes of the toss came up.
    EXPECT_EQ(receiverDraws.size(), 2u);
}

// What the other device relays before the strip, and the rule this device ends with.
struct PeerRuleCase {
    const char* name;
    Texts messages;
    int rule;
    bool mascot;
};

class PeerRule : public RulePickAndToss, public ::testing::WithParamInterface<PeerRuleCase> {};

TEST_P(PeerRule, IsCheckedBeforeItCountsAndTheMatchStillOpens) {
    const PeerRuleCase& c = GetParam();
    serveAsCreator(c.messages);
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return harness_.findByName(Scene::kInfoCardName) != nullptr; }, 10));
    EXPECT_EQ(screen_->getRuleIndex(), c.rule);
    engine::Node* chosen = harness_.findByName(Scene::kChosenMascotName);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(dynamic_cast<engine::SkeletonNode*>(chosen) != nullptr, c.mascot);
    // Only one strip ran.
    EXPECT_EQ(harness_
                  .findAll([](const engine::Node* node) {
                      return node->getName() == Scene::kSlotStripName;
                  })
                  .size(),
              1u);

    GameScene* match = waitForMatch();
    ASSERT_NE(match, nullptr);
    const engine::Value& ruleText =
        at(match->getMatchParameterMap().values(), matchkeys::RULE_TEXT);
    if (c.mascot) {
        EXPECT_EQ(ruleText.asString(), shippedRuleText(c.rule));
    } else {
        EXPECT_TRUE(ruleText.isNull());
    }
}

const PeerRuleCase kPeerRuleCases[] = {
    {"RuleAsText", {R"({"an":"gi","rule":"3"})"}, 0, true},
    {"FractionalRule", {R"({"an":"gi","rule":3.5})"}, 0, true},
    {"NoRuleMember", {R"({"an":"gi"})"}, 0, true},
    {"RuleOutsideTheRules", {R"({"an":"gi","rule":42})"}, 42, false},
    {"NegativeRule", {R"({"an":"gi","rule":-1})", R"({"an":"gi","rule":4})"}, -1, false},
    {"NotAnObjectFirst", {"[1,2]", R"("gi")", R"({"an":7})", R"({"an":"gi","rule":2})"}, 2, true},
    {"SecondRuleIgnored", {R"({"an":"gi","rule":2})", R"({"an":"gi","rule":5})"}, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Rules, PeerRule, ::testing::ValuesIn(kPeerRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulePickAndToss, AConnectionLostAtTheLastCountEndsInNoOpponentFound) {
    std::atomic<bool> cut{false};
    ScriptedServer& server = serve([&cut](ScriptedServer::Peer& peer) {
        peer.authenticate();
        peer.hear();
        peer.say(roomWith(false));
        peer.say(relayed(giMessage(2)));
        while (!cut) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        peer.cut();
    });
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return harness_.findByName(Scene::kCountdownName) != nullptr; }, 10));
    // The count has shown 2; the next one is the last.
    ASSERT_TRUE(harness_.advanceUntil([&] { return screen_->getCountdownValue() == 1; }, 5));
    cut = true;
    ASSERT_TRUE(settle([&] { return has(EVENT_MP_ON_CLOSED); }, 0.8f, 10));
    EXPECT_NE(harness_.findByName(Scene::kCountdownName), nullptr);

    harness_.advance(1.0f);
    EXPECT_EQ(status(), Scene::kNoOpponentText);
    EXPECT_EQ(harness_.findByName(Scene::kSlotStripName), nullptr);
    EXPECT_EQ(harness_.findByName(Scene::kCountdownName), nullptr);
    EXPECT_TRUE(screen_->getBackButton()->isVisible());
    harness_.advance(3.0f);
    EXPECT_EQ(running<GameScene>(), nullptr);
    // No toss went out.
    EXPECT_TRUE(client()->getSentMessages().empty());
    EXPECT_EQ(server.heard().size(), 2u);
}

TEST_F(RulePickAndToss, ACreatorWhoseTossNeverComesGivesUpAfterTheWait) {
    ScriptedServer& server = serveAsReceiver("");
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(settle([&] { return harness_.findByName(Scene::kCountdownName) != nullptr; }, 10));
    ASSERT_TRUE(harness_.advanceUntil([&] { return screen_->getCountdownValue() == 0; }, 5));
    const double lastCount = now();

    advanceTo(lastCount + Scene::kTossWaitSeconds - 0.1);
    EXPECT_EQ(running<GameScene>(), nullptr);
    EXPECT_TRUE(client()->isConnected());
    EXPECT_NE(status(), Scene::kNoOpponentText);
    advanceTo(lastCount + Scene::kTossWaitSeconds + 0.1);
    EXPECT_EQ(status(), Scene::kNoOpponentText);
    EXPECT_TRUE(screen_->getBackButton()->isVisible());
    EXPECT_FALSE(client()->isConnected());
    EXPECT_FALSE(has(EVENT_MP_ON_CLOSED));
    ASSERT_TRUE(heardAtLeast(4));
    EXPECT_EQ(server.heard()[3], kClosedByClient);
    harness_.advance(3.0f);
    EXPECT_EQ(running<GameScene>(), nullptr);
}

}  // namespace
}  // namespace mptest
