// Two matching scenes meet through the real match server, started by the test, and each opens
// the match screen: one in this test, the other in a second copy of this test program, which
// runs the disabled test below as the other device (a device is one game: one client, one
// game-wide state, one running scene). Both step their frame clocks at the pace of real time, as
// two phones would, and each reports the match it opened.

#include "tests/multiplayer/MatchingFixture.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/storage/FileUtils.h"
#include "tests/server/ChildProcess.h"

namespace mptest {
namespace {

using Scene = MultiPlayerMatchingScene;
using servertest::ChildProcess;

constexpr const char* kHostVariable = "WG_MATCHING_DEVICE_HOST";
constexpr const char* kSecretVariable = "WG_MATCHING_DEVICE_SECRET";
constexpr const char* kReportPrefix = "match ";
// Real time per frame: the pace of a phone.
constexpr int kFrameMs = 16;
constexpr float kMatchWaitSeconds = 40;
constexpr float kStayInMatchSeconds = 5;

std::uint16_t freePort() {
    boost::asio::io_context io;
    tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// What a device reports of the match it opened.
std::string report(const engine::ValueMap& map) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    const auto text = [&w](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("creator");
    w.Bool(engine::valueForKey(map, matchkeys::GAME_CREATOR).asBool());
    text("opponent", engine::valueForKey(map, matchkeys::GAME_OPPONENT_ID).asString());
    text("room", engine::valueForKey(map, matchkeys::GAME_ROOM_ID).asString());
    text("rule", engine::valueForKey(map, matchkeys::RULE_TEXT).asString());
    w.EndObject();
    return buffer.GetString();
}

class MatchingEndToEnd : public MatchingFixture {
protected:
    bool waitForMatchAtPhonePace() {
        return settle([] { return running<GameScene>() != nullptr; }, kMatchWaitSeconds, kFrameMs);
    }
};

// The other device: a player of its own, pointed at the server the test started.
TEST_F(MatchingEndToEnd, DISABLED_TheOtherDevice) {
    const char* host = std::getenv(kHostVariable);
    const char* secret = std::getenv(kSecretVariable);
    ASSERT_TRUE(host && secret) << "started by AQuickMatchBetweenTwoDevicesOpensOneMatch";
    MultiplayerEngine::destroyInstance();
    host_.uuid = "device-cy";
    engine::ValueMap& user = VGame::getInstance()->getUserData();
    user[keys::USER_ID] = "fb3003";
    user[keys::USER_NAME] = "Cy Dee";
    user[keys::USER_XP] = 130;
    engine::Settings::getInstance().set(settingkeys::MATCH_HOST, host);
    engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, secret);
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(waitForMatchAtPhonePace()) << status();
    std::cout << kReportPrefix << report(running<GameScene>()->getMatchParameterMap().values())
              << std::endl;
    // The player stays in the match, so the other device opens its own before this one leaves.
    settle([] { return false; }, kStayInMatchSeconds, kFrameMs);
}

TEST_F(MatchingEndToEnd, AQuickMatchBetweenTwoDevicesOpensOneMatch) {
    const std::uint16_t port = freePort();
    const std::string folder = harness_.writablePath();
    {
        std::ofstream config(folder + "server.json");
        config << R"({"dataFolder":")" << folder << R"(","threads":2,"pairingSweepSeconds":0.05})";
    }
    ChildProcess server(
        {WG_SERVER_BINARY, "--port", std::to_string(port), "--config", folder + "server.json"},
        folder + "server.log");
    ASSERT_TRUE(enginetest::drainUntil([&] {
        return server.output().find("\"event\":\"start\"") != std::string::npos ||
               !server.running();
    }));
    ASSERT_TRUE(server.running()) << server.output();
    std::string secret;
    ASSERT_TRUE(engine::FileUtils::getInstance()->readFile(
        folder + MultiplayerEngine::kLocalSecretFile, secret));
    secret = secret.substr(0, secret.find('\n'));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    engine::Settings::getInstance().set(settingkeys::MATCH_HOST, host);
    engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, "");

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ChildProcess other(
        {self, "--gtest_also_run_disabled_tests",
         "--gtest_filter=MatchingEndToEnd.DISABLED_TheOtherDevice"},
        folder + "other.log",
        {std::string(kHostVariable) + "=" + host, std::string(kSecretVariable) + "=" + secret});
    open(Scene::createSceneForQuickMatch());
    ASSERT_TRUE(waitForMatchAtPhonePace()) << status() << "\n" << other.output();
    const engine::ValueMap mine = running<GameScene>()->getMatchParameterMap().values();

    ASSERT_EQ(other.wait(std::chrono::seconds(30)), 0) << other.output();
    const std::string output = other.output();
    const auto start = output.find(kReportPrefix);
    ASSERT_NE(start, std::string::npos) << output;
    const auto from = start + std::string(kReportPrefix).size();
    rapidjson::Document theirs;
    theirs.Parse(output.substr(from, output.find('\n', from) - from).c_str());
    ASSERT_TRUE(theirs.IsObject()) << output;

    EXPECT_EQ(engine::valueForKey(mine, matchkeys::GAME_OPPONENT_ID).asString(), "fb3003");
    EXPECT_EQ(std::string(theirs["opponent"].GetString()), "fb1001");
    EXPECT_EQ(std::string(theirs["room"].GetString()),
              engine::valueForKey(mine, matchkeys::GAME_ROOM_ID).asString());
    // The rule one device drew is the rule both play, and exactly one of them moves first.
    EXPECT_FALSE(engine::valueForKey(mine, matchkeys::RULE_TEXT).asString().empty());
    EXPECT_EQ(std::string(theirs["rule"].GetString()),
              engine::valueForKey(mine, matchkeys::RULE_TEXT).asString());
    EXPECT_NE(theirs["creator"].GetBool(),
              engine::valueForKey(mine, matchkeys::GAME_CREATOR).asBool());
}

}  // namespace
}  // namespace mptest
