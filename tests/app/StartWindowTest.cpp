// The game's start in the desktop window under a virtual X server: the splash, the home screen,
// and a story match started from the home screen by clicks pushed into the window's event queue,
// saving the window's frames on the way. With the host's start-up messages, the terms screen comes
// between the splash and the home screen, and the custom message and the video's reward reach the
// game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace {

struct GameRun {
    int status = 0;
    std::string output;
    bool skipped = false;
};

GameRun runGame(const enginetest::TempFolder& dir, const std::string& options) {
    const std::string log = dir / "log";
    std::ostringstream command;
    // As in the match window test: no sound device, and no leak report for the X libraries.
    command << "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" << dir / "data"
            << " xvfb-run -a -s '-screen 0 800x900x24' " << WG_WORDCHAIN_EXE << " --autoplay "
            << options << " >" << log << " 2>&1";
    GameRun run;
    run.status = std::system(command.str().c_str());
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    run.skipped = run.output.find("xvfb-run: error") != std::string::npos;
    return run;
}

// The lines appear in this order in the output.
void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << output;
        at = found + line.size();
    }
}

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") ==
           0;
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
    std::ifstream in(dir / "data/wordchain/desktop_host.jsonl");
    const std::string calls((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(calls.find(R"({"call":"showRewardVideo","args":["DEEPLINK"]})"), std::string::npos)
        << calls;
    // The video reported itself watched and its reward was given.
    EXPECT_NE(calls.find(R"(\"videoTriggeredBy\":\"DEEPLINK_HINTS\")"), std::string::npos) << calls;
    EXPECT_NE(calls.find(R"("cmShown")"), std::string::npos) << calls;
}

}  // namespace
