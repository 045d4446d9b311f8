// A whole match in the desktop window under a virtual X server: the game starts, opens a story
// stage, and the test mode plays it to its end by clicks pushed into the window's event queue, as
// a mouse's clicks arrive, saving the window's frames of the match's start, middle and end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/GameRun.h"
#include "tests/engine/TempFolder.h"

namespace {

TEST(MatchWindowTest, StoryStageIsPlayedToItsEndByClicks) {
    if (!apptest::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string shots = dir / "shots";
    const apptest::GameRun run =
        apptest::runWindow(dir, "--story 1 --stage 2 --autoplay --shots " + shots);
    const std::string& output = run.output;
    if (run.skipped) GTEST_SKIP() << "Xvfb cannot start here: " << output;
    ASSERT_EQ(run.status, 0) << output;
    EXPECT_NE(output.find("turn  1  player"), std::string::npos) << output;
    EXPECT_NE(output.find("turn  2  opponent"), std::string::npos) << output;
    EXPECT_NE(output.find("result: the player"), std::string::npos) << output;
    for (const char* shot : {"start", "middle", "end", "results"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot + ".png")) << shot;
    }
}

}  // namespace
