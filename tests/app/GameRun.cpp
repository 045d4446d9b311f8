#include "tests/app/GameRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace apptest {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs command with the player's data in dir, its output to a file there.
GameRun run(const enginetest::TempFolder& dir, const std::string& command) {
    const std::string log = dir / "log";
    const int raw = std::system(
        ("XDG_DATA_HOME=" + (dir / "data") + " " + command + " >" + log + " 2>&1").c_str());
    GameRun ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.output = readFile(log);
    ran.hostCalls = readFile(dir / "data/wordchain/desktop_host.jsonl");
    return ran;
}

}  // namespace

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") ==
           0;
}

GameRun runWindow(const enginetest::TempFolder& dir, const std::string& arguments) {
    // No sound device is needed to play by clicks. The X client libraries SDL loads keep a few
    // allocations to the end of the process, which a sanitizer build would report as leaks; the
    // game's own code is checked for leaks by the tests that play the same matches headless.
    GameRun ran = run(dir, std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                                       "xvfb-run -a -s '-screen 0 800x900x24' ") +
                               WG_WORDCHAIN_EXE + " " + arguments);
    ran.skipped = ran.output.find("xvfb-run: error") != std::string::npos;
    return ran;
}

GameRun runHeadless(const enginetest::TempFolder& dir, const std::string& arguments) {
    return run(dir, std::string(WG_HEADLESS_EXE) + " " + arguments);
}

void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << output;
        at = found + line.size();
    }
}

}  // namespace apptest
