// The headless runner starts where a player starts: at the splash, through the home screen into a
// story stage, printing every screen it passes; a stage named on the command line opens once the
// home screen is up, after whatever the host asked for at the start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/GameRun.h"
#include "tests/engine/TempFolder.h"

namespace {

using apptest::expectInOrder;
using apptest::GameRun;
using apptest::runHeadless;

TEST(HeadlessStart, GoesFromTheSplashThroughHomeIntoAStage) {
    enginetest::TempFolder dir;
    const GameRun run = runHeadless(dir, "--seed 3");
    ASSERT_EQ(run.status, 0) << run.output;
    expectInOrder(run.output,
                  {"screen: splash\n", "screen: home\n", "screen: story list\n",
                   "story list: opening story 1\n", "screen: stage list\n",
                   "stage list: story 1, starting stage 1 with 5 lives\n", "screen: match\n",
                   "turn  1  ", "screen: results\n", "result: the player"});
}

// The consent prompt puts the terms screen after the splash; the custom message and the deep
// link's video come on the first screen after the terms; the named stage opens from home.
TEST(HeadlessStart, TheHostsMessagesComeBeforeTheNamedStage) {
    enginetest::TempFolder dir;
    const std::string parameters = dir / "parameters.json";
    std::ofstream(parameters) << R"({"showCustomMessage":true,"cmTitleText":"Welcome back"})";
    const GameRun run = runHeadless(dir,
                                    "--story 2 --stage 3 --seed 4 --consent --deeplink "
                                    "gsp://videoad_3 --game-parameters " +
                                        parameters);
    ASSERT_EQ(run.status, 0) << run.output;
    expectInOrder(run.output, {"screen: splash\n", "screen: terms\n", "screen: home\n",
                               "story 2, stage 3\n", "screen: match\n", "result: "});
    EXPECT_EQ(run.output.find("screen: story list"), std::string::npos) << run.output;
    EXPECT_NE(run.hostCalls.find(R"({"call":"showRewardVideo","args":["DEEPLINK"]})"),
              std::string::npos)
        << run.hostCalls;
    EXPECT_NE(run.hostCalls.find(R"("cmShown")"), std::string::npos) << run.hostCalls;
}

}  // namespace
