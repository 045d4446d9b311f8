/*
 * Checks how command lines become settings, first for CommandLine alone and then for the options
 * MatchOptions declares on it. The parser tests declare one option of each kind on a plain Targets
 * struct, run a table of argument lists through parse() and compare outcome, message and targets.
 * The online tests add a second step: a line the parser takes is still put to
 * MatchOptions::problem(), which judges the options together. Expected refusals are written out in
 * full, so a change of wording in the parser or in MatchOptions shows up here.
 */
#include "app/start/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/play/MatchOptions.h"
#include "app/start/GameStart.h"
#include "tests/engine/TempFolder.h"

namespace {

// The upper limit of --story. The expected messages spell it out as "from 1 to 9", so a change
// here must be made there too.
constexpr int kStories = 9;

// The executables' kinds of option, with fixed ranges.
struct Targets {
    // Starting values that show whether parsing wrote anything. The seed of -1 and the 0 by 0
    // window lie outside their options' ranges, so no accepted argument can produce them.
    int story = 1;
    int stage = 2;
    std::int64_t seed = -1;
    bool autoplay = false;
    std::string shots;
    std::string link;
    int width = 0;
    int height = 0;
    float seconds = 0;

    // Compares every member, so a case also fails when parsing changes a target it does not
    // mention.
    bool operator==(const Targets&) const = default;
};

// The options are bound to t by reference, and the returned line still writes there when it
// parses. t must therefore outlive the line.
CommandLine declared(Targets& t) {
    CommandLine line("wordchain", "Plays a stage.");
    line.number("--story", "a story", "the story", 1, kStories, t.story);
    line.number("--stage", "a stage", "the stage", 1, 8, t.stage);
    // The limit is the largest unsigned 32-bit number, which is why the target is a 64-bit
    // integer: it holds that value and the -1 for "not given".
    line.number("--seed", "a seed", "the seed", 0, 4294967295LL, t.seed);
    line.flag("--autoplay", "plays by itself", t.autoplay);
    line.text("--shots", "DIR", "screenshots", t.shots);
    line.text(
        "--link", "LINK", "a link x://…", "a link",
        [](const std::string& link) { return link.starts_with("x://"); }, t.link);
    // Options declared from here on are listed under this heading in the usage text; those above
    // come before it.
    line.section("Test modes");
    line.pair("--window-size", "a size", "WxH", 'x', "the window", 1, 8192, t.width, t.height);
    line.decimal("--seconds", "a time in seconds", "how long", 0, 3600, t.seconds);
    return line;
}

// One command line and what must come of it. args leaves out the program's name, which the test
// puts in front.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    CommandLine::Outcome outcome;
    // For RUN, the targets after parsing; for the others they must be left as they were.
    Targets expected;
    // REFUSED: the whole message.
    std::string message;
};

// GoogleTest finds this by its name and argument type and prints the case's name on a failure, in
// place of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Each case starts from fresh targets, so no case sees what another one wrote.
TEST_P(CommandLineParse, AcceptsOnlyWhatItCanUse) {
    const ParseCase& c = GetParam();
    Targets targets;
    const CommandLine line = declared(targets);
    // As in main, the first entry is the program's name. The others point into the case's own
    // strings, which live as long as the test runs.
    std::vector<const char*> argv = {"wordchain"};
    for (const auto& arg : c.args) argv.push_back(arg.c_str());

    const CommandLine::Result result = line.parse(static_cast<int>(argv.size()), argv.data());

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.message, c.message);
    // A refused line and a request for help are both compared with untouched defaults, whatever
    // the case's expected field holds.
    EXPECT_EQ(targets, c.outcome == CommandLine::Outcome::RUN ? c.expected : Targets{});
}

using Outcome = CommandLine::Outcome;

// Builds expected targets from the defaults, so a case states only what differs. The parameter is
// a plain function pointer, so the lambdas passed here cannot capture anything.
Targets with(void (*change)(Targets&)) {
    Targets t;
    change(t);
    return t;
}

// Adds the program's name in front and the hint behind, which every refusal by the parser carries.
// Cases then give only the part that differs, such as --story needs a story from 1 to 9.
std::string refused(const std::string& text) {
    return "wordchain: " + text + " (--help lists the options)";
}

// The cases pin down the edges. "3x" is refused whole, not read as 3; "-1" after --seed is taken
// as its value and found out of range; of a repeated option the last one counts. --help gives HELP
// even after a bad --story value. The lambda at the end turns each name into part of the test's
// name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"NothingKeepsTheDefaults", {}, Outcome::RUN, Targets{}, ""},
        ParseCase{"EveryKindOfOption",
                  {"--story", "9", "--stage", "8", "--seed", "4294967295", "--autoplay", "--shots",
                   "out", "--window-size", "480x785", "--seconds", "2.5"},
                  Outcome::RUN,
                  with([](Targets& t) {
                      // Story, stage and seed are each given their highest allowed value, which
                      // shows that the upper limits themselves are accepted.
                      t.story = 9;
                      t.stage = 8;
                      t.seed = 4294967295LL;
                      t.autoplay = true;
                      t.shots = "out";
                      t.width = 480;
                      t.height = 785;
                      // 2.5 has an exact binary form, so the plain comparison of floats in
                      // operator== is reliable here.
                      t.seconds = 2.5f;
                  }),
                  ""},
        ParseCase{"ATextItsCheckAccepts",
                  {"--link", "x://a"},
                  Outcome::RUN,
                  with([](Targets& t) { t.link = "x://a"; }),
                  ""},
        ParseCase{"ATextItsCheckRefuses",
                  {"--link", "y://a"},
                  Outcome::REFUSED,
                  {},
                  refused("--link \"y://a\" is not a link x://…")},
        ParseCase{"AnEmptyTextIsRefusedBeforeItsCheck",
                  {"--link", ""},
                  Outcome::REFUSED,
                  {},
                  refused("--link \"\" is not a link x://…")},
        ParseCase{"ACheckedTextWithoutItsValue",
                  {"--link"},
                  Outcome::REFUSED,
                  {},
                  refused("--link needs a link x://…")},
        ParseCase{"TheLastOfARepeatedOptionCounts",
                  {"--story", "2", "--story", "4"},
                  Outcome::RUN,
                  with([](Targets& t) { t.story = 4; }),
                  ""},
        ParseCase{"ATextIsNotStoryZero",
                  {"--story", "abc"},
                  Outcome::REFUSED,
                  {},
                  refused("--story \"abc\" is not a story from 1 to 9")},
        ParseCase{"AStoryOutOfRange",
                  {"--story", "99"},
                  Outcome::REFUSED,
                  {},
                  refused("--story \"99\" is not a story from 1 to 9")},
        ParseCase{"ANumberWithTextAfterIt",
                  {"--stage", "3x"},
                  Outcome::REFUSED,
                  {},
                  refused("--stage \"3x\" is not a stage from 1 to 8")},
        ParseCase{"ANegativeSeed",
                  {"--seed", "-1"},
                  Outcome::REFUSED,
                  {},
                  refused("--seed \"-1\" is not a seed from 0 to 4294967295")},
        ParseCase{"ASeedTooLargeForTheGenerator",
                  {"--seed", "4294967296"},
                  Outcome::REFUSED,
                  {},
                  refused("--seed \"4294967296\" is not a seed from 0 to 4294967295")},
        ParseCase{"ANumberTooLargeForAnyInteger",
                  {"--stage", "99999999999999999999"},
                  Outcome::REFUSED,
                  {},
                  refused("--stage \"99999999999999999999\" is not a stage from 1 to 8")},
        ParseCase{"AnEmptyValue",
                  {"--story", ""},
                  Outcome::REFUSED,
                  {},
                  refused("--story \"\" is not a story from 1 to 9")},
        ParseCase{"AMissingValue",
                  {"--stage", "3", "--story"},
                  Outcome::REFUSED,
                  {},
                  refused("--story needs a story from 1 to 9")},
        // Nothing is half taken: the good stage before the bad story is not written either.
        ParseCase{"ARefusalWritesNothing",
                  {"--stage", "3", "--story", "0"},
                  Outcome::REFUSED,
                  {},
                  refused("--story \"0\" is not a story from 1 to 9")},
        ParseCase{"AnUnknownOption",
                  {"--stroy", "2"},
                  Outcome::REFUSED,
                  {},
                  refused("unknown argument \"--stroy\"")},
        ParseCase{"AStrayValue", {"2"}, Outcome::REFUSED, {}, refused("unknown argument \"2\"")},
        ParseCase{"ASizeWithoutItsHeight",
                  {"--window-size", "480x"},
                  Outcome::REFUSED,
                  {},
                  refused("--window-size \"480x\" is not a size WxH, each from 1 to 8192")},
        ParseCase{"ASizeOfNothing",
                  {"--window-size", "0x785"},
                  Outcome::REFUSED,
                  {},
                  refused("--window-size \"0x785\" is not a size WxH, each from 1 to 8192")},
        ParseCase{"NotANumberOfSeconds",
                  {"--seconds", "nan"},
                  Outcome::REFUSED,
                  {},
                  refused("--seconds \"nan\" is not a time in seconds from 0 to 3600")},
        ParseCase{
            "HelpWinsOverEverythingElse", {"--story", "abc", "--help"}, Outcome::HELP, {}, ""},
        ParseCase{"TheShortHelp", {"-h"}, Outcome::HELP, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks for pieces of the usage text, not the whole, so help wording can change without breaking
// the test. The shapes after the names, such as N, DIR and WxH, are checked too.
TEST(CommandLineUsage, NamesEveryOptionWithItsValueAndHelpInItsSection) {
    Targets targets;
    const std::string usage = declared(targets).usage();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // text begins with these two lines.
    EXPECT_EQ(usage.rfind("usage: wordchain [options]\nPlays a stage.\n", 0), 0u) << usage;
    for (const char* line :
         {"  --story N", "  --stage N", "  --seed N", "  --autoplay", "  --shots DIR",
          "  --window-size WxH", "  --seconds S", "  --help, -h", "Test modes:\n  --window-size"}) {
        // The entry that joins "Test modes:" and --window-size across a line break proves that the
        // option comes directly under its heading.
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\n" << usage;
    }
    // --shots is declared before the section, so it must be listed above the heading.
    EXPECT_LT(usage.find("--shots"), usage.find("Test modes:"));
}

// What the desktop host is to tell the game, as both executables declare it.
TEST(MatchOptionsHost, TakesTheHostsMessagesAsGivenAndNothingWhenNoneAre) {
    GameStart::addAssetSearchPaths();
    enginetest::TempFolder dir;
    const std::string config = dir / "config.json", parameters = dir / "parameters.json";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the options are parsed.
    std::ofstream(config) << "{}";
    // Leaves a file of no bytes. Its path must still be accepted below: the option asks for a
    // file, not for content.
    std::ofstream(parameters) << "";
    // The line lives only inside this lambda, while options belongs to the caller and keeps the
    // parsed values after it returns.
    const auto parse = [](std::vector<std::string> args, MatchOptions& options) {
        CommandLine line("wordchain", MatchOptions::summary());
        options.declare(line);
        std::vector<const char*> argv = {"wordchain"};
        for (const auto& arg : args) argv.push_back(arg.c_str());
        return line.parse(static_cast<int>(argv.size()), argv.data());
    };

    MatchOptions given;
    const CommandLine::Result result =
        parse({"--deeplink", "gsp://videoad_3", "--consent", "--remote-config", config,
               "--game-parameters", parameters},
              given);
    EXPECT_EQ(result.outcome, CommandLine::Outcome::RUN) << result.message;
    EXPECT_EQ(given.host.deepLink, "gsp://videoad_3");
    EXPECT_TRUE(given.host.consent);
    EXPECT_EQ(given.host.remoteConfig, config);
    EXPECT_EQ(given.host.gameParameters, parameters) << "an empty file is a file";

    // A second, fresh object, so that nothing from the first parse can pass for a default.
    MatchOptions none;
    EXPECT_EQ(parse({}, none).outcome, CommandLine::Outcome::RUN);
    EXPECT_EQ(none.host.deepLink, "");
    EXPECT_FALSE(none.host.consent);
    EXPECT_EQ(none.host.remoteConfig, "") << "the host's default file";
    EXPECT_EQ(none.host.gameParameters, "");
}

// The online options of both executables, as MatchOptions declares them and checks them together.
struct OnlineCase {
    // The fields are filled by position, and the defaults let a case stop early. A case that sets
    // rematch must therefore also give online, player and challenge, as ARematchAfterTheMatch does
    // with two empty texts.
    const char* name;
    std::vector<std::string> args;
    // "" when the line can be played; else the refusal, from the parser or from the combination.
    std::string problem;
    bool online = false;
    std::string player;
    std::string challenge;
    bool rematch = false;
    bool daily = false;
};

void PrintTo(const OnlineCase& c, std::ostream* os) {
    *os << c.name;
}

class OnlineOptions : public ::testing::TestWithParam<OnlineCase> {};

// Runs parser and combination check one after the other and compares whichever complaint comes up.
// Only cases without a problem go on to the option values.
TEST_P(OnlineOptions, AreTakenOnlyTogetherWithWhatTheyNeed) {
    const OnlineCase& c = GetParam();
    GameStart::addAssetSearchPaths();
    MatchOptions options;
    CommandLine line("wordchain", MatchOptions::summary());
    options.declare(line);
    std::vector<const char*> argv = {"wordchain"};
    for (const auto& arg : c.args) argv.push_back(arg.c_str());
    const CommandLine::Result result = line.parse(static_cast<int>(argv.size()), argv.data());
    // problem() is told whether a stage was asked for, which is read here from the raw arguments.
    // --stages is not among them, yet OnlineIsNoStoryRoad expects the same refusal, so problem()
    // must notice that option by itself.
    const bool stageGiven = std::any_of(c.args.begin(), c.args.end(), [](const std::string& a) {
        return a == "--story" || a == "--stage";
    });
    // The two sources differ in form: parser messages come with the program's name and the hint,
    // so their cases use refused(), while those from problem() are compared bare.
    const std::string problem =
        result.outcome == Outcome::REFUSED ? result.message : options.problem(stageGiven);
    EXPECT_EQ(problem, c.problem);
    // After a refusal the option values are not compared, so a case with a problem need not fill
    // in the remaining fields.
    if (!c.problem.empty()) return;
    EXPECT_EQ(options.online, c.online);
    EXPECT_EQ(options.player, c.player);
    EXPECT_EQ(options.challenge, c.challenge);
    EXPECT_EQ(options.rematch, c.rematch);
    EXPECT_EQ(options.daily, c.daily);
}

// Pairs of cases mark each limit. "/tmp/ann" passes as a folder because of its slash, while ".."
// is refused as a name; --answer decline needs --lobby, but accept does not. OnlineCase has no
// field for the lobby or the answer, so AChallengeFromTheLobby shows only that the combination is
// accepted and that online and challenge are set.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnlineOptions,
    ::testing::Values(
        OnlineCase{"AQuickMatch", {"--online"}, "", true},
        OnlineCase{"APlayerOfItsOwn", {"--online", "--player", "ann"}, "", true, "ann"},
        OnlineCase{"APlayerFolder", {"--player", "/tmp/ann"}, "", false, "/tmp/ann"},
        OnlineCase{"APlayerForAStoryStage", {"--player", "ann", "--stage", "3"}, "", false, "ann"},
        OnlineCase{"AChallengeToAnotherPlayer",
                   {"--online", "--player", "ann", "--challenge", "bo"},
                   "",
                   true,
                   "ann",
                   "bo"},
        OnlineCase{"AChallengeNeedsOnline", {"--challenge", "bo"}, "--challenge needs --online"},
        OnlineCase{"OnlineIsNoStoryStage",
                   {"--online", "--story", "2"},
                   "--online plays against another player, not a story stage"},
        OnlineCase{"OnlineIsNoStoryRoad",
                   {"--online", "--stages", "2"},
                   "--online plays against another player, not a story stage"},
        OnlineCase{"ANameThatWouldClimbOut",
                   {"--player", ".."},
                   "--player \"..\" is not a player's name of 1 to 64 letters, digits, \"-\", "
                   "\"_\" or \".\", or a folder (with a \"/\")"},
        OnlineCase{"ANameWithABlank",
                   {"--online", "--challenge", "bo b"},
                   "--challenge \"bo b\" is not a player's name of letters, digits, \"-\", "
                   "\"_\" or \".\", or a folder (with a \"/\")"},
        OnlineCase{"ARematchAfterTheMatch", {"--online", "--rematch"}, "", true, "", "", true},
        OnlineCase{"ARematchNeedsOnline", {"--rematch"}, "--rematch needs --online"},
        OnlineCase{"TheDailyChallengesFromTheHomeScreen",
                   {"--daily", "--player", "ann"},
                   "",
                   false,
                   "ann",
                   "",
                   false,
                   true},
        OnlineCase{"TheDailyChallengesAreNoOnlineMatch",
                   {"--daily", "--online"},
                   "--daily goes from the home screen to the daily challenges, not to another "
                   "match"},
        OnlineCase{"TheDailyChallengesAreNoStoryStage",
                   {"--daily", "--stage", "3"},
                   "--daily goes from the home screen to the daily challenges, not to another "
                   "match"},
        OnlineCase{"APlayerWithoutItsValue", {"--player"}, refused("--player needs a NAME|DIR")},
        OnlineCase{"AChallengeFromTheLobby",
                   {"--online", "--lobby", "--challenge", "bo", "--answer", "close"},
                   "",
                   true,
                   "",
                   "bo"},
        OnlineCase{"TheLobbyNeedsOnline", {"--lobby"}, "--lobby needs --online"},
        OnlineCase{"ADeclineNeedsTheLobby",
                   {"--online", "--answer", "decline"},
                   "--answer decline needs --lobby"},
        OnlineCase{"AnAcceptNeedsNoLobby", {"--online", "--answer", "accept"}, "", true},
        OnlineCase{"AnAnswerOfAnotherKind",
                   {"--online", "--lobby", "--answer", "later"},
                   refused("--answer \"later\" is not accept, decline or close")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineOptionsUsage, StandInTheirOwnSection) {
    GameStart::addAssetSearchPaths();
    MatchOptions options;
    CommandLine line("wordchain", MatchOptions::summary());
    options.declare(line);
    const std::string usage = line.usage();
    // The entry with "Online:" and --online together checks that the option stands first under its
    // heading; the others may be found anywhere in the text.
    for (const char* text : {"  --player NAME|DIR", "Online:\n  --online", "  --challenge NAME|DIR",
                             "  --lobby", "  --answer HOW", "match.host"}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text << "\n" << usage;
    }
}

}  // namespace
