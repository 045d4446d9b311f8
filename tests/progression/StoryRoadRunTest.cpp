// The story road played end to end by the executables, which reach the story list from the home
// screen: the headless runner through a stage and its results, and the desktop window under a
// virtual X server by clicks pushed into its event queue, saving a picture of every screen on the
// way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/TempFolder.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(StoryRoadRun, HeadlessRunnerPlaysAStageFromTheStoryList) {
    enginetest::TempFolder dir;
    const std::string log = dir / "log";
    std::ostringstream command;
    command << "XDG_DATA_HOME=" << dir / "data"
            << " " << WG_HEADLESS_EXE << " --stages 1 --seed 5 >" << log << " 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << readAll(log);
    const std::string output = readAll(log);
    for (const char* line :
         {"story list: opening story 1\n", "stage list: story 1, starting stage 1 with 5 lives\n",
          "result: the player", "lives left 5, frontier: level"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
}

TEST(StoryRoadRun, HeadlessRunnerRefusesANonsenseStageCount) {
    EXPECT_NE(std::system((std::string(WG_HEADLESS_EXE) + " --stages 0 >/dev/null 2>&1").c_str()),
              0);
}

TEST(StoryRoadRun, WindowPlaysTheRoadByClicks) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    enginetest::TempFolder dir;
    const std::string shots = dir / "shots", log = dir / "log";
    std::ostringstream command;
    // No sound device is needed; the X client libraries' allocations kept to the end of the
    // process are no leaks of the game's (the headless run above is checked for those).
    command << "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" << dir / "data"
            << " xvfb-run -a -s '-screen 0 800x900x24' " << WG_WORDCHAIN_EXE
            << " --autoplay --stages 1 --shots " << shots << " >" << log << " 2>&1";
    const int status = std::system(command.str().c_str());
    const std::string output = readAll(log);
    if (output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb cannot start here: " << output;
    ASSERT_EQ(status, 0) << output;
    for (const char* line :
         {"story list: opening story 1\n", "match: leaving it, which costs a life\n",
          "lives dialog: Lives regenerate slowly over time - ",
          "stage list: story 1, starting stage 1 with 4 lives\n", "result: the player"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    for (const char* shot :
         {"story-list-1", "stage-list-1", "stage-list-2", "lives-dialog-1", "result-1"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot + ".png")) << shot;
    }
}

}  // namespace
