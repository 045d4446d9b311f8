// Two desktop windows as two players against the real match server, everything started by the test
// as separate processes on loopback: wordchain-server, one virtual X server, and two `wordchain
// --online --rematch --autoplay` windows on its display, each from a player folder of its own. They
// meet in a quick match, play it to both results screens, ask for the rematch with the results
// screen's button and start playing the rematch in both windows, saving the window's frames on the
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/LocalMatchServer.h"
#include "tests/engine/TempFolder.h"
#include "tests/server/ChildProcess.h"

namespace {

using apptest::kStartLimit;
using apptest::waitUntil;
using servertest::ChildProcess;

// Two searches and rule picks, a match and the start of another, typed at a watchable pace.
constexpr auto kRunLimit = std::chrono::seconds(240);
constexpr const char* kXvfb = "/usr/bin/Xvfb";

bool says(const ChildProcess& game, const std::string& text) {
    return game.output().find(text) != std::string::npos;
}

// The part of the output after the line that starts the rematch.
std::string afterRematch(const std::string& output) {
    const auto at = output.find("online: the rematch starts\n");
    return at == std::string::npos ? "" : output.substr(at);
}

// "turn  3  player   goat ..." lines, as (side, word), in order.
std::vector<std::pair<std::string, std::string>> turns(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("turn ", 0) != 0) continue;
        std::istringstream words(line);
        std::string turn, number, side, word;
        words >> turn >> number >> side >> word;
        found.emplace_back(side, word);
    }
    return found;
}

// The same turns as the other side saw them.
std::vector<std::pair<std::string, std::string>> mirroredTurns(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> mirrored = turns(output);
    for (auto& [side, word] : mirrored) side = side == "player" ? "opponent" : "player";
    return mirrored;
}

class OnlineWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kXvfb)) GTEST_SKIP() << "Xvfb is not installed";
        // The X server picks a free display and says which.
        display_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                     "1000x900x24"},
            folder_ / "xvfb.log");
        const bool up = waitUntil(
            [&] {
                return display_->output().find('\n') != std::string::npos || !display_->running();
            },
            kStartLimit);
        if (!up || !display_->running())
            GTEST_SKIP() << "Xvfb cannot start here: " << display_->output();
        displayName_ = ":" + display_->output().substr(0, display_->output().find('\n'));
        ASSERT_NO_FATAL_FAILURE(server_.start());
    }

    void TearDown() override {
        games_.clear();
        server_.stop();
        display_.reset();
    }

    ChildProcess& startWindow(const std::string& player) {
        games_.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{WG_WORDCHAIN_EXE, "--online", "--rematch", "--autoplay",
                                     "--player", folder_ / player, "--shots", shots(player)},
            folder_ / (player + ".out"),
            // No sound device is needed, and the X libraries' last allocations are no leak of
            // the game's.
            std::vector<std::string>{"DISPLAY=" + displayName_, "SDL_AUDIODRIVER=dummy",
                                     "ASAN_OPTIONS=detect_leaks=0",
                                     "WORDCHAIN_SETTINGS=" + server_.settingsFile(),
                                     "XDG_DATA_HOME=" + (folder_ / "home")}));
        return *games_.back();
    }

    std::string shots(const std::string& player) const { return folder_ / (player + "-shots"); }

    enginetest::TempFolder folder_;
    std::unique_ptr<ChildProcess> display_;
    std::string displayName_;
    apptest::LocalMatchServer server_{folder_};
    std::vector<std::unique_ptr<ChildProcess>> games_;
};

TEST_F(OnlineWindow, TwoWindowsPlayAMatchAndItsRematchAskedForOnTheResultsScreens) {
    ChildProcess& ann = startWindow("ann");
    ChildProcess& bo = startWindow("bo");
    // The rematch is under way in both windows once each has seen both sides play in it; the
    // rest of it is played like the first match.
    ASSERT_TRUE(waitUntil(
        [&] {
            return (says(ann, "rematch-match-middle.png") &&
                    says(bo, "rematch-match-middle.png")) ||
                   !ann.running() || !bo.running();
        },
        kRunLimit))
        << ann.output() << bo.output();
    ASSERT_TRUE(ann.running() && bo.running()) << ann.output() << bo.output();

    for (ChildProcess* game : {&ann, &bo}) {
        const std::string output = game->output();
        SCOPED_TRACE(output);
        const std::size_t match = output.find("online: the match starts\n");
        const std::size_t firstResult = output.find("result: the player");
        const std::size_t asked = output.find(says(*game, "asking for a rematch")
                                                  ? "online: asking for a rematch\n"
                                                  : "online: accepting the opponent's rematch\n");
        const std::size_t rematch = output.find("online: the rematch starts\n");
        ASSERT_NE(match, std::string::npos);
        ASSERT_NE(firstResult, std::string::npos);
        ASSERT_NE(asked, std::string::npos);
        ASSERT_NE(rematch, std::string::npos);
        EXPECT_LT(match, firstResult);
        EXPECT_LT(firstResult, asked);
        EXPECT_LT(asked, rematch);
        EXPECT_FALSE(says(*game, "against the computer"));
        EXPECT_FALSE(says(*game, "online: no match"));
    }
    // Someone asked: either both at once, or one asked and the other accepted.
    EXPECT_TRUE(says(ann, "asking for a rematch") || says(bo, "asking for a rematch"));
    // One won the first match, the other lost it.
    EXPECT_NE(says(ann, "result: the player won"), says(bo, "result: the player won"));
    // The rematch is one match seen from both sides, as far as both have logged it.
    auto annRematch = turns(afterRematch(ann.output()));
    auto boRematch = mirroredTurns(afterRematch(bo.output()));
    const std::size_t seen = std::min(annRematch.size(), boRematch.size());
    EXPECT_GE(seen, 4u) << ann.output() << bo.output();
    annRematch.resize(seen);
    boRematch.resize(seen);
    EXPECT_EQ(annRematch, boRematch) << ann.output() << bo.output();

    for (const char* player : {"ann", "bo"}) {
        for (const char* shot :
             {"match-middle", "results", "rematch-match-start", "rematch-match-middle"}) {
            EXPECT_TRUE(std::filesystem::exists(shots(player) + "/" + shot + ".png"))
                << player << " " << shot;
        }
    }
}

}  // namespace
