/*
 * Binds the command line's options to the settings of one run and turns down combinations that
 * make no sense. declare() gives options their range or check function, so a single bad value can
 * be refused on its own; problem() then looks at values together, which no single option can
 * judge, and windowOnlyOption() finds what a run without a window cannot follow. namesAStage()
 * reads the raw arguments, because story and stage hold defaults and cannot tell whether they were
 * given; its answer is what problem() needs as stageGiven.
 */
#include "app/play/MatchOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "app/play/MatchAutoPlayer.h"
#include "app/start/CommandLine.h"
#include "app/start/PlayerFolder.h"
#include "core/VGame.h"
#include "host/desktop/DesktopHost.h"

namespace {

// The error_code overload makes a missing or unreachable path a plain false instead of an
// exception. The opening is tried as well, since a regular file may still be closed to this user.
bool isReadableFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path).good();
}

// Compares the beginning alone, so a link with the right scheme and an unknown rest passes here.
bool isDeepLink(const std::string& link) {
    return link.starts_with(HostLaunch::kDeepLinkScheme);
}

// The comparison is exact, so "Accept" is refused. A new answer also needs a branch in
// OnlinePlay::begin(), which otherwise leaves the player's answer at its initial value.
bool isAnswer(const std::string& answer) {
    return answer == MatchOptions::kAccept || answer == MatchOptions::kDecline ||
           answer == MatchOptions::kClose;
}

}  // namespace

void MatchOptions::declare(CommandLine& line) {
    const int stories = MatchAutoPlayer::storyCount();
    const std::string lastStory = std::to_string(stories);
    const std::string lastStage = std::to_string(VGame::kStagesPerStory);
    // The same count sets the range and the help text, so the two agree. storyCount() gives 0 for
    // an unreadable list, and the upper end then lies below the lower end of 1.
    line.number("--story", "a story", "the story, 1 to " + lastStory + " (default 1)", 1, stories,
                story);
    line.number("--stage", "a stage", "the stage of the story, 1 to " + lastStage + " (default 2)",
                1, VGame::kStagesPerStory, stage);
    // Every stage of every story, in both modes.
    const int allStages = stories * VGame::kStagesPerStory * 2;
    // With 4 stories of 10 stages, for instance, the limit would be 4 * 10 * 2 = 80. The range
    // starts at 1, so the initial 0 can only mean that no run of stages was asked for.
    line.number("--stages", "a number of stages",
                "goes from the home screen to the story list and plays that many stages in a row "
                "from the frontier, through the results and stage screens, 1 to " +
                    std::to_string(allStages),
                1, allStages, stages);
    // The range is that of an unsigned 32-bit number while the member has 64 bits, so kNoSeed (-1)
    // stays outside it and a given seed of 0 still differs from no seed.
    line.number("--seed", "a seed",
                "seeds the random draws (start letters, the computer's words), 0 to 4294967295, "
                "so that a match can be played again; by default they differ every run",
                0, std::numeric_limits<std::uint32_t>::max(), seed);
    line.flag("--autoplay",
              "window: the scripted player clicks for you and the program ends with the results "
              "(the headless runner always plays by itself)",
              autoplay);
    line.text("--shots", "DIR",
              "window: saves the window at the match's start, middle and end, and the results, "
              "as PNG files into DIR",
              shots);
    // Both sides start at 1, so a width of 0 means that no size was given; windowSizeGiven()
    // relies on this and tests the width alone.
    line.pair("--window-size", "a size", "WxH", 'x', "window: its size in pixels (default 480x785)",
              1, kMaxWindowSide, width, height);
    line.flag("--daily",
              "window: the home screen's daily-challenges button is clicked once the screen is "
              "up; with --autoplay the scripted player then starts the set's special match from "
              "its card's GO button and plays it to the results",
              daily);
    line.text("--deeplink", "LINK", "a link gsp://…",
              "host: opens the deep link on the first screen after the splash (and the terms): "
              "gsp://login, "
              "gsp://share, gsp://ratetheapp, gsp://invitefriends or gsp://videoad_N (a video "
              "that earns N free auto-completes)",
              isDeepLink, host.deepLink);
    line.flag("--consent",
              "host: asks for the consent prompt at the start, so the terms screen follows the "
              "splash",
              host.consent);
    // The check is for a name given on the line. The default file is only mentioned in the help,
    // and its absence is no error here.
    line.text("--remote-config", "FILE", "a file that can be read",
              "host: sends the file as the remote configuration at the start, e.g. "
              "{\"life_regen_time\":300} for a life every 5 minutes (default: " +
                  std::string(DesktopHost::kRemoteConfigFile) +
                  " in the writable folder, when it is there)",
              isReadableFile, host.remoteConfig);
    line.text("--game-parameters", "FILE", "a file that can be read",
              "host: sends the file as the game parameters on the first screen after the splash "
              "(and the terms), e.g. "
              "{\"showCustomMessage\":true,\"cmTitleText\":\"Hello\"} (default: " +
                  std::string(DesktopHost::kGameParametersFile) +
                  " in the writable folder, when it is there)",
              isReadableFile, host.gameParameters);
    // No check function is passed: problem() tests the folder later, together with the one of
    // --challenge, and can say what is wrong with it.
    line.text("--player", "NAME|DIR",
              "plays from a player folder of its own: NAME is players/NAME/ in the game's folder, "
              "a DIR (with a \"/\") that folder; two games on one machine, each with its own, are "
              "two players",
              player);
    line.section("Online");
    line.flag("--online",
              "plays a quick match through the match server of the setting match.host; the "
              "scripted player (headless, or the window's --autoplay) answers a challenge that "
              "comes meanwhile as --answer says and ends with the result",
              online);
    line.text("--challenge", "NAME|DIR",
              "with --online: challenges the player of this machine who plays from that player "
              "folder (as --player names it) instead; the invitation reaches their game as a push",
              challenge);
    line.flag("--rematch",
              "with --online: the scripted player asks for a rematch with the results screen's "
              "Rematch button (or takes the opponent's with Accept) and plays it too",
              rematch);
    line.flag("--lobby",
              "with --online: the scripted player goes there through the home screen's "
              "multiplayer half and the lobby, logging in on the way (the desktop host answers "
              "from desktop_profile.json), and taps the challenged player's challenge button in "
              "the friends tab, or the quick-match button",
              lobby);
    // The member starts as kAccept, so a typed "accept" looks the same as no option at all, and
    // problem() lets both through without --lobby.
    line.text("--answer", "HOW", "accept, decline or close",
              "with --online: how the scripted player answers a challenge that reaches it: accept "
              "(the default) with the dialog's Accept; decline with its Decline, then back to the "
              "lobby until the decline has been sent; close by closing the dialog, then back to "
              "the lobby and accept from the challenger's row there (decline and close need "
              "--lobby)",
              isAnswer, answer);
}

// Starts behind the program's name, so argc must be at least 1. Whole words are compared: "--stage
// 3" counts and "--stages 3" does not.
bool MatchOptions::namesAStage(int argc, const char* const argv[]) {
    return std::any_of(argv + 1, argv + argc, [](const char* arg) {
        return std::strcmp(arg, "--story") == 0 || std::strcmp(arg, "--stage") == 0;
    });
}

// Returns at the first conflict found, so a line with several reports them one at a time. The
// order matters where a later test builds on an earlier one.
std::string MatchOptions::problem(bool stageGiven) const {
    for (const auto& [option, value] :
         {std::pair{"--player", &player}, {"--challenge", &challenge}}) {
        // An empty text stands for an option that was not given.
        if (value->empty()) continue;
        const std::string bad = PlayerFolder::check(*value);
        // The check answers with a description of what is accepted, or "" for a good value, so its
        // text completes the sentence begun here.
        if (!bad.empty()) return std::string(option) + " \"" + *value + "\" is not " + bad;
    }
    if (!challenge.empty() && !online) return "--challenge needs --online";
    if (rematch && !online) return "--rematch needs --online";
    if (lobby && !online) return "--lobby needs --online";
    // A given --lobby implies --online by now: "--answer close --lobby" without --online has
    // already returned at the test before. So asking for the lobby is enough.
    if (answer != kAccept && !lobby) return "--answer " + answer + " needs --lobby";
    // Stages can be tested by value, but "--story 1" leaves the same value as the default, so the
    // caller has to say whether a stage was named.
    if (online && (stageGiven || stages > 0)) {
        return "--online plays against another player, not a story stage";
    }
    if (daily && (online || stageGiven || stages > 0)) {
        return "--daily goes from the home screen to the daily challenges, not to another match";
    }
    return "";
}

// Names one option even if several were given: with --shots and --daily it is --shots. The result
// is a string literal, so nobody has to free it.
const char* MatchOptions::windowOnlyOption() const {
    if (!shots.empty()) return "--shots";
    if (windowSizeGiven()) return "--window-size";
    if (daily) return "--daily";
    return nullptr;
}

const char* MatchOptions::summary() {
    return "Starts the word game at its splash and home screen, or plays online against another "
           "player. ./play\nopens it in a window (wordchain) when a display is there; otherwise "
           "the terminal runner\n(wordchain-headless) goes from the splash through the home screen "
           "into a story stage, or\nplays the online match, a scripted player typing every word, "
           "and prints every screen, every\nturn and the result.";
}
