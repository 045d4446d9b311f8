// A whole match in the desktop window under a virtual X server: the game starts, opens a story
// stage, and the test mode plays it to its end by clicks pushed into the window's event queue, as
// a mouse's clicks arrive, saving the window's frames of the match's start, middle and end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../engine/TempFolder.h"

namespace {

TEST(MatchWindowTest, StoryStageIsPlayedToItsEndByClicks) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string shots = dir / "shots", log = dir / "log", data = dir / "data";
    std::ostringstream command;
    // No sound device is needed to play by clicks. The X client libraries SDL loads keep a few
    // allocations to the end of the process, which a sanitizer build would report as leaks; the
    // game's own code is checked for leaks by the tests that play the same matches headless.
    command << "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" << data
            << " xvfb-run -a -s '-screen 0 800x900x24' " << WG_WORDCHAIN_EXE
            << " --story 1 --stage 2 --autoplay --shots " << shots << " >" << log << " 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    if (output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb cannot start here: " << output;
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("turn  1  player"), std::string::npos) << output;
    EXPECT_NE(output.find("turn  2  opponent"), std::string::npos) << output;
    EXPECT_NE(output.find("result: the player"), std::string::npos) << output;
    for (const char* shot : {"start", "middle", "end", "results"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot + ".png")) << shot;
    }
}

}  // namespace
