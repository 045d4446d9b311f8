// GameRun: one run of the game's executable as a child of the test, to its end: the desktop window
// under a virtual X server (xvfb-run), or the headless runner, with the player's data under the
// test's folder. Holds what it printed and which host calls the desktop host logged.
//
// Thread rules: the test's thread.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace apptest {

struct GameRun {
    // The exit status, or -1 when it did not exit by itself.
    int status = -1;
    std::string output;
    std::string hostCalls;
    // xvfb-run could not start its X server here: the test has nothing to look at.
    bool skipped = false;
};

// Whether this machine has xvfb-run and Xvfb at all.
bool haveXvfb();

// `wordchain arguments` in a window of its own virtual X server.
GameRun runWindow(const enginetest::TempFolder& dir, const std::string& arguments);

// `wordchain-headless arguments`.
GameRun runHeadless(const enginetest::TempFolder& dir, const std::string& arguments);

// The lines appear in this order in the output.
void expectInOrder(const std::string& output, const std::vector<std::string>& lines);

}  // namespace apptest
