#include "app/play/MatchOptions.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "app/play/MatchAutoPlayer.h"
#include "app/start/CommandLine.h"
#include "app/start/PlayerFolder.h"
#include "core/VGame.h"

void MatchOptions::declare(CommandLine& line) {
    const int stories = MatchAutoPlayer::storyCount();
    const std::string lastStory = std::to_string(stories);
    const std::string lastStage = std::to_string(VGame::kStagesPerStory);
    line.number("--story", "a story", "the story, 1 to " + lastStory + " (default 1)", 1, stories,
                story);
    line.number("--stage", "a stage", "the stage of the story, 1 to " + lastStage + " (default 2)",
                1, VGame::kStagesPerStory, stage);
    // Every stage of every story, in both modes.
    const int allStages = stories * VGame::kStagesPerStory * 2;
    line.number("--stages", "a number of stages",
                "starts at the story list and plays that many stages in a row from the frontier, "
                "through the results and stage screens, 1 to " +
                    std::to_string(allStages),
                1, allStages, stages);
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
    line.pair("--window-size", "a size", "WxH", 'x', "window: its size in pixels (default 480x785)",
              1, kMaxWindowSide, width, height);
    line.text("--player", "NAME|DIR",
              "plays from a player folder of its own: NAME is players/NAME/ in the game's folder, "
              "a DIR (with a \"/\") that folder; two games on one machine, each with its own, are "
              "two players",
              player);
    line.section("Online");
    line.flag("--online",
              "plays a quick match through the match server of the setting match.host; the "
              "scripted player (headless, or the window's --autoplay) accepts a challenge that "
              "comes meanwhile and ends with the result",
              online);
    line.text("--challenge", "NAME|DIR",
              "with --online: challenges the player of this machine who plays from that player "
              "folder (as --player names it) instead; the invitation reaches their game as a push",
              challenge);
}

std::string MatchOptions::problem(bool stageGiven) const {
    for (const auto& [option, value] :
         {std::pair{"--player", &player}, {"--challenge", &challenge}}) {
        if (value->empty()) continue;
        const std::string bad = PlayerFolder::check(*value);
        if (!bad.empty()) return std::string(option) + " \"" + *value + "\" is not " + bad;
    }
    if (!challenge.empty() && !online) return "--challenge needs --online";
    if (online && (stageGiven || stages > 0)) {
        return "--online plays against another player, not a story stage";
    }
    return "";
}

const char* MatchOptions::windowOnlyOption() const {
    if (!shots.empty()) return "--shots";
    if (windowSizeGiven()) return "--window-size";
    return nullptr;
}

const char* MatchOptions::summary() {
    return "Plays a story stage against the computer, or online against another player. ./play "
           "opens it in\na window (wordchain) when a display is there, and otherwise plays it in "
           "the terminal\n(wordchain-headless), a scripted player typing every word; both print "
           "every turn and the\nresult.";
}
