// Both executables of ./play read their arguments through the same parser: what they cannot use
// is refused with one line naming the argument and its range, before the game says anything
// else, and --help prints the usage of every option the README names.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.h"

namespace {

// The status stays -1 unless the command exited by itself, so a run ended by a signal can match
// neither the 0 nor the 2 the tests expect.
struct Ran {
    int status = -1;
    std::string output;  // stdout and stderr, as a terminal shows them
};

// Runs the command line to its end through the shell, which splits args into words, and collects
// both streams in a log file. That file is read into the result before dir goes out of scope.
Ran run(const std::string& exe, const std::string& args) {
    enginetest::TempFolder dir;
    const std::string log = dir / "log";
    // No display, so that the window cannot open whatever the arguments: the refusals must come
    // before any window is needed. The writable folder is the test's own.
    const std::string command = "env -u DISPLAY XDG_DATA_HOME=" + (dir / "data") + " " + exe + " " +
                                args + " >" + log + " 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream in(log);
    // std::system returns a wait status rather than the exit code: on Linux an exit with 2 arrives
    // as 512, and WEXITSTATUS turns it back into 2.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string((std::istreambuf_iterator<char>(in)), {})};
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores; line is the message without the executable's prefix
// and the closing help hint.
struct RefusalCase {
    const char* name;
    const char* args;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase; without it a failing case would be shown as the raw bytes of its pointers.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class Executables : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Executables, RefuseWhatTheyCannotUseWithOneLineAndNothingBefore) {
    const RefusalCase& c = GetParam();
    for (const auto& [exe, name] : {std::pair{WG_WORDCHAIN_EXE, "wordchain"},
                                    std::pair{WG_HEADLESS_EXE, "wordchain-headless"}}) {
        SCOPED_TRACE(name);
        const Ran r = run(exe, c.args);
        EXPECT_EQ(r.status, 2);
        // Comparing the whole output also proves that nothing came before the refusal. For
        // "--stage 9" the window's executable must print exactly: wordchain: --stage "9" is not a
        // stage from 1 to 8 (--help lists the options).
        EXPECT_EQ(r.output, std::string(name) + ": " + c.line + " (--help lists the options)\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Executables,
    ::testing::Values(
        RefusalCase{"AStoryThatIsNoNumber", "--story abc",
                    "--story \"abc\" is not a story from 1 to 9"},
        RefusalCase{"AStoryThatDoesNotExist", "--story 99",
                    "--story \"99\" is not a story from 1 to 9"},
        RefusalCase{"AStageThatDoesNotExist", "--stage 9",
                    "--stage \"9\" is not a stage from 1 to 8"},
        RefusalCase{"ASeedThatIsNoNumber", "--seed x",
                    "--seed \"x\" is not a seed from 0 to "
                    "4294967295"},
        RefusalCase{"AnOptionWithoutItsValue", "--stage", "--stage needs a stage from 1 to 8"},
        RefusalCase{"AnUnknownOption", "--level 3", "unknown argument \"--level\""},
        RefusalCase{"ADeepLinkOfAnotherScheme", "--deeplink https://example.com",
                    "--deeplink \"https://example.com\" is not a link gsp://…"},
        RefusalCase{"AConfigurationFileThatIsNotThere", "--remote-config /nonexistent/config.json",
                    "--remote-config \"/nonexistent/config.json\" is not a file "
                    "that can be read"},
        RefusalCase{"GameParametersThatAreAFolder", "--game-parameters /",
                    "--game-parameters \"/\" is not a file that can be read"}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain tests can share the suite name with the parameterized one, whose cases are registered
// under Arguments/Executables.
TEST(Executables, HelpListsEveryOptionOfPlayAndExitsWithoutStarting) {
    for (const char* exe : {WG_WORDCHAIN_EXE, WG_HEADLESS_EXE}) {
        SCOPED_TRACE(exe);
        const Ran r = run(exe, "--help");
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // or npos.
        EXPECT_EQ(r.output.rfind("usage: ", 0), 0u) << r.output;
        // The placeholders matter because this is a substring search: a bare "--stage" would also
        // be found in "--stages N", while "--stage N" is not.
        for (const char* option :
             {"--story N", "--stage N", "--stages N", "--seed N", "--autoplay", "--shots DIR",
              "--window-size WxH", "--deeplink LINK", "--consent", "--remote-config FILE",
              "--game-parameters FILE", "--player NAME|DIR", "--online", "--challenge NAME|DIR",
              "--rematch", "--daily", "--lobby", "--answer HOW", "--help"}) {
            EXPECT_NE(r.output.find(option), std::string::npos) << option << "\n" << r.output;
        }
        EXPECT_EQ(r.output.find("game starting"), std::string::npos) << "the game did not start";
    }
}

TEST(Executables, TheHeadlessRunnerRefusesWhatOnlyTheWindowCanDo) {
    const Ran r = run(WG_HEADLESS_EXE, "--shots /tmp/x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output,
              "wordchain-headless: --shots needs the window, which ./play opens when a display "
              "is there\n");
}

// Online options that cannot go together are refused by both before the game starts.
TEST(Executables, RefuseOnlineOptionsThatCannotGoTogether) {
    for (const char* exe : {WG_WORDCHAIN_EXE, WG_HEADLESS_EXE}) {
        SCOPED_TRACE(exe);
        // These messages begin with the executable's file name, so the expected prefix is taken
        // from its path.
        const std::string name = std::filesystem::path(exe).filename().string();
        const Ran challenge = run(exe, "--challenge bo");
        EXPECT_EQ(challenge.status, 2);
        EXPECT_EQ(challenge.output, name + ": --challenge needs --online\n");
        // Stage 3 is within the accepted 1 to 8, so the refusal can only come from combining it
        // with --online.
        const Ran stage = run(exe, "--online --stage 3");
        EXPECT_EQ(stage.status, 2);
        EXPECT_EQ(stage.output,
                  name + ": --online plays against another player, not a story stage\n");
    }
}

}  // namespace
