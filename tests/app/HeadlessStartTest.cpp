// The headless runner starts where a player starts: at the splash, through the home screen into a
// story stage, printing every screen it passes; a stage named on the command line opens once the
// home screen is up, after whatever the host asked for at the start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace {

struct Ran {
    int status = -1;
    std::string output;
    std::string hostCalls;
};

Ran runHeadless(const enginetest::TempFolder& dir, const std::string& args) {
    const std::string log = dir / "log";
    const std::string command = "XDG_DATA_HOME=" + (dir / "data") + " " + WG_HEADLESS_EXE + " " +
                                args + " >" + log + " 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream out(log), calls(dir / "data/wordchain/desktop_host.jsonl");
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string((std::istreambuf_iterator<char>(out)), {}),
            std::string((std::istreambuf_iterator<char>(calls)), {})};
}

void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << output;
        at = found + line.size();
    }
}

TEST(HeadlessStart, GoesFromTheSplashThroughHomeIntoAStage) {
    enginetest::TempFolder dir;
    const Ran run = runHeadless(dir, "--seed 3");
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
    const Ran run = runHeadless(dir,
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
