// The game's start in the desktop window under a virtual X server: the splash, the home screen,
// and a story match started from the home screen by clicks pushed into the window's event queue,
// saving the window's frames on the way. With the host's start-up messages, the terms screen comes
// between the splash and the home screen, and the custom message and the video's reward reach the
// game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameRun.h"
#include "tests/engine/TempFolder.h"

namespace {

using apptest::expectInOrder;
using apptest::GameRun;
using apptest::haveXvfb;

// The window, played by its test mode.
GameRun runGame(const enginetest::TempFolder& dir, const std::string& options) {
    return apptest::runWindow(dir, "--autoplay " + options);
}

TEST(StartWindowTest, FromTheSplashThroughHomeIntoAStoryMatchByClicks) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string shots = dir / "shots";
    const GameRun run = runGame(dir, "--stages 1 --shots " + shots);
    if (run.skipped) GTEST_SKIP() << "Xvfb cannot start here: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    expectInOrder(run.output,
                  {"screen: splash\n", "screen: home\n", "screen: story list\n",
                   "story list: opening story 1\n", "screen: stage list\n", "screen: match\n",
                   "turn  1  ", "screen: results\n", "result: the player"});
    for (const char* shot :
         {"splash", "home", "story-list-1", "stage-list-1", "match-2", "result-1"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot + ".png")) << shot;
    }
}

TEST(StartWindowTest, TheHostsStartUpMessagesReachTheGame) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string shots = dir / "shots", parameters = dir / "parameters.json";
    std::ofstream(parameters) << R"({"showCustomMessage":true,"cmTitleText":"Welcome back"})";
    const GameRun run =
        runGame(dir, "--story 1 --stage 2 --consent --deeplink gsp://videoad_3 --game-parameters " +
                         parameters + " --shots " + shots);
    if (run.skipped) GTEST_SKIP() << "Xvfb cannot start here: " << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    expectInOrder(run.output, {"screen: splash\n", "screen: terms\n", "screen: home\n",
                               "screen: match\n", "screen: results\n", "result: the player"});
    const std::string& calls = run.hostCalls;
    EXPECT_NE(calls.find(R"({"call":"showRewardVideo","args":["DEEPLINK"]})"), std::string::npos)
        << calls;
    // The video reported itself watched and its reward was given.
    EXPECT_NE(calls.find(R"(\"videoTriggeredBy\":\"DEEPLINK_HINTS\")"), std::string::npos) << calls;
    EXPECT_NE(calls.find(R"("cmShown")"), std::string::npos) << calls;
}

}  // namespace
