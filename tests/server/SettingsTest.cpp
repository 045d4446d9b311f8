// Where the server's settings and its secret come from, and what wins.

#include "server/ServerSecret.h"
#include "server/ServerSettings.h"
#include "tests/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace servertest {
namespace {

// Each secret is one letter repeated to 32 lower-case hex digits, a different letter per source,
// so the value that matches tells which source won.
constexpr const char* FILE_SECRET = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* ENV_SECRET = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
constexpr const char* SECRET_IN_FILE = "cccccccccccccccccccccccccccccccc";

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    void set(const std::string& name, const std::string& value) {
        // The old value is saved on the first set() of a name alone. A second set() would
        // otherwise save the test's own value and put that back at the end.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // nullopt means the variable was unset, which differs from being set to an empty text.
            // The old value is copied before setenv runs, because the pointer getenv returns need
            // not survive a change to the environment.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Gives an empty text when the file can't be opened, so callers check the size before they index
// into the result.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SecretCase {
    std::string name;
    // GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
    // dump the bytes of the struct.
    friend void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.name; }
    // Starts with a comma, because the test appends it after the dataFolder member inside the same
    // object.
    std::string fileSettings;  // the settings file's members, without braces
    bool environment;          // WORDCHAIN_SERVER_SECRET set
    std::string expected;      // the secret in force, or the start of the error
    bool fails;
};

class SecretSourceTest : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretSourceTest, TheEnvironmentComesFirstThenTheFileThenTheKeptOne) {
    enginetest::TempFolder folder;
    ScopedEnvironment environment;
    if (GetParam().environment) environment.set("WORDCHAIN_SERVER_SECRET", ENV_SECRET);
    // The file ends in a newline but the expected secret doesn't, so the ASecretFile case also
    // shows that the line end is not taken as part of the secret.
    std::ofstream(folder / "secret.txt") << SECRET_IN_FILE << "\n";
    // The stream is a temporary, closed and flushed at the end of this statement. The file is
    // therefore complete before load() opens it.
    std::ofstream(folder / "server.json")
        << "{\"dataFolder\":\"" << folder.path() << "\"" << GetParam().fileSettings << "}";
    ServerSettings settings;
    std::string error;
    // Loading must succeed even in the cases with a malformed secret: its form is checked by
    // resolve() below, not by load().
    ASSERT_TRUE(ServerSettings::load(folder / "server.json", settings, error)) << error;
    // The case table is built before the temporary folder exists, so it holds the word FOLDER,
    // which is replaced here by the real path.
    if (settings.secretFile == "FOLDER") settings.secretFile = folder / "secret.txt";

    ServerSecret secret;
    const bool resolved = secret.resolve(settings, error);
    ASSERT_EQ(resolved, !GetParam().fails) << error;
    if (GetParam().fails) {
        // rfind from position 0 can match at the very start and nowhere else, so this asks whether
        // the error begins with the expected text.
        EXPECT_EQ(error.rfind(GetParam().expected, 0), 0u) << error;
        EXPECT_EQ(error.find("zz"), std::string::npos) << "the bad value is not repeated";
        return;
    }
    EXPECT_TRUE(secret.matches(GetParam().expected));
}

// The upper-case value is made of valid hex digits and is still refused, so lower case is part of
// the rule. Both environment cases pair the variable with a source that would be accepted on its
// own.
INSTANTIATE_TEST_SUITE_P(
    Sources, SecretSourceTest,
    ::testing::Values(
        SecretCase{"EnvironmentAheadOfTheFile", R"(,"secret":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")",
                   true, ENV_SECRET, false},
        SecretCase{"EnvironmentAheadOfASecretFile", R"(,"secretFile":"FOLDER")", true, ENV_SECRET,
                   false},
        SecretCase{"TheFilesSecret", R"(,"secret":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")", false,
                   FILE_SECRET, false},
        SecretCase{"ASecretFile", R"(,"secretFile":"FOLDER")", false, SECRET_IN_FILE, false},
        SecretCase{"NotHex", R"(,"secret":"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz")", false,
                   "the secret setting must be", true},
        SecretCase{"UpperCase", R"(,"secret":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")", false,
                   "the secret setting must be", true}),
    [](const auto& info) { return info.param.name; });

TEST(ServerSecretTest, WithNoneSetOneIsMadeOnceAndKeptInTheWritableFolder) {
    enginetest::TempFolder folder;
    ScopedEnvironment environment;
    // Moves the default data folder into the temporary one, so the generated secret is not written
    // among the user's own files.
    environment.set("XDG_DATA_HOME", folder.path() + "data");
    ::unsetenv("WORDCHAIN_SERVER_SECRET");
    ServerSettings settings;
    // Nothing was loaded into these settings, so the folder is derived from XDG_DATA_HOME with
    // wordchain added.
    EXPECT_EQ(settings.writableFolder(), folder.path() + "data/wordchain");

    ServerSecret first;
    std::string error;
    ASSERT_TRUE(first.resolve(settings, error)) << error;
    EXPECT_EQ(first.source(), ServerSecret::Source::GENERATED);
    const std::string path = settings.writableFolder() + "/server_secret";
    const std::string kept = readAll(path);
    // 32 hex digits and a newline make 33. This is an ASSERT because substr() and back() below
    // rely on the length.
    ASSERT_EQ(kept.size(), 33u);
    EXPECT_TRUE(ServerSecret::isWellFormed(kept.substr(0, 32)));
    EXPECT_EQ(kept.back(), '\n');
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second object stands for the next start of the server: it finds the kept file, reports
    // FILE as its source and holds the same secret.
    ServerSecret second;
    ASSERT_TRUE(second.resolve(settings, error)) << error;
    EXPECT_EQ(second.source(), ServerSecret::Source::FILE);
    EXPECT_TRUE(second.matches(kept.substr(0, 32)));
    // Same length and same first 31 digits, so a comparison that stopped early would pass. The x
    // is not a hex digit and can't equal the generated one.
    EXPECT_FALSE(second.matches(kept.substr(0, 31) + "x"));
}

struct LoadCase {
    std::string name;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    std::map<std::string, std::string> environment;
    // A part of the error text. When it is set, pongWait and port are not looked at.
    std::string error;  // empty: loads
    double pongWait;
    int port;
};

class SettingsLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoadTest, TheFileThenTheEnvironment) {
    enginetest::TempFolder folder;
    ScopedEnvironment environment;
    // Set before load(), which reads the environment as well as the file.
    for (const auto& [name, value] : GetParam().environment) environment.set(name, value);
    std::ofstream(folder / "server.json") << GetParam().file;
    ServerSettings settings;
    std::string error;
    const bool loaded = ServerSettings::load(folder / "server.json", settings, error);
    if (!GetParam().error.empty()) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(loaded) << error;
    // Exact comparison is fine here: 25, 2.5 and 4 have exact binary forms.
    EXPECT_EQ(settings.pongWaitSeconds, GetParam().pongWait);
    EXPECT_EQ(settings.port, GetParam().port);
}

// In the override case the file says 2.5 and 9000, the variables say 4 and 9100, and the variables
// win. A variable that isn't a number is reported by the variable's name, but one out of range,
// such as port 70000, is reported by the setting's name.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTest,
    ::testing::Values(
        LoadCase{"Defaults", "{}", {}, "", 25, 8080},
        LoadCase{"FromTheFile", R"({"pongWaitSeconds":2.5,"port":9000})", {}, "", 2.5, 9000},
        LoadCase{"TheEnvironmentOverridesTheFile",
                 R"({"pongWaitSeconds":2.5,"port":9000})",
                 {{"WORDCHAIN_SERVER_PONG_WAIT_SECONDS", "4"}, {"WORDCHAIN_SERVER_PORT", "9100"}},
                 "",
                 4,
                 9100},
        LoadCase{"AnUnknownKey", R"({"pongWait":2})", {}, "unknown setting pongWait", 0, 0},
        LoadCase{"AText", R"({"port":"80"})", {}, "setting port must be a number", 0, 0},
        LoadCase{"AFraction", R"({"port":80.5})", {}, "whole number", 0, 0},
        LoadCase{"ANegativeTime", R"({"pongWaitSeconds":-1})", {}, "out of range", 0, 0},
        LoadCase{"ABadEnvironmentValue",
                 "{}",
                 {{"WORDCHAIN_SERVER_PORT", "eighty"}},
                 "WORDCHAIN_SERVER_PORT must be a number",
                 0,
                 0},
        LoadCase{"NotJson", "port=80", {}, "is not a JSON object", 0, 0},
        LoadCase{"ANodeIdThatWouldBeAKeyPattern",
                 R"({"nodeId":"node*"})",
                 {},
                 "setting nodeId may hold only",
                 0,
                 0},
        LoadCase{"ARedisPortOutOfRange",
                 "{}",
                 {{"WORDCHAIN_SERVER_REDIS_PORT", "70000"}},
                 "setting redisPort is out of range",
                 0,
                 0}),
    [](const auto& info) { return info.param.name; });

struct RedisTimingCase {
    std::string name;
    friend void PrintTo(const RedisTimingCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    // Both in seconds.
    double liveness, command;
};

class RedisTimingTest : public ::testing::TestWithParam<RedisTimingCase> {};

TEST_P(RedisTimingTest, UnsetTheyFollowThePongWait) {
    enginetest::TempFolder folder;
    std::ofstream(folder / "server.json") << GetParam().file;
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(ServerSettings::load(folder / "server.json", settings, error)) << error;
    EXPECT_DOUBLE_EQ(settings.livenessSeconds(), GetParam().liveness);
    EXPECT_DOUBLE_EQ(settings.redisCommandSeconds(), GetParam().command);
}

// Liveness is half the pong wait: 25 gives 12.5 and 1.5 gives 0.75. The command time is a quarter
// of it in the short case, 1.5 to 0.375, while the default 25 gives 1 and not 6.25. The last case
// sets 2 outright, so that 1 doesn't limit a value given in the file.
INSTANTIATE_TEST_SUITE_P(
    Timings, RedisTimingTest,
    ::testing::Values(RedisTimingCase{"Defaults", "{}", 12.5, 1},
                      RedisTimingCase{"AShortPongWait", R"({"pongWaitSeconds":1.5})", 0.75, 0.375},
                      RedisTimingCase{"SetOnTheirOwn",
                                      R"({"redisLivenessSeconds":4,"redisTimeoutSeconds":2})", 4,
                                      2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
