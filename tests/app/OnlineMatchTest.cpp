// Two desktop games on one machine as two players against the real match server, everything
// started by the test as separate processes on loopback: the headless runner with --online, each
// from a player folder of its own, and wordchain-server without a push gateway, so that pushes go
// to its delivery folder for the desktop hosts to take. With --lobby the scripted players go the
// whole way a player goes: the home screen, the login, the lobby's buttons and the incoming
// dialog's.
#include <gtest/gtest.h>
#include <signal.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/LocalMatchServer.h"
#include "tests/engine/TempFolder.h"
#include "tests/server/ChildProcess.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using apptest::kStartLimit;
using apptest::waitUntil;
using boost::asio::ip::tcp;
using servertest::ChildProcess;

// A search and the rule pick take some fifteen seconds, a match as long.
constexpr auto kMatchLimit = std::chrono::seconds(80);

struct Turn {
    std::string side;
    std::string word;
    bool operator==(const Turn&) const = default;
};

// "turn  3  player   goat   +6   7 : 13" lines, in order.
std::vector<Turn> turns(const std::string& output) {
    std::vector<Turn> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("turn ", 0) != 0) continue;
        std::istringstream words(line);
        std::string turn, number;
        Turn t;
        words >> turn >> number >> t.side >> t.word;
        found.push_back(t);
    }
    return found;
}

std::vector<Turn> mirrored(std::vector<Turn> turns) {
    for (Turn& t : turns) t.side = t.side == "player" ? "opponent" : "player";
    return turns;
}

std::string lineStarting(const std::string& output, const std::string& prefix) {
    const auto start = output.find("\n" + prefix);
    if (start == std::string::npos) return "";
    return output.substr(start + 1, output.find('\n', start + 1) - start - 1);
}

struct Results {
    std::string ann;
    std::string bo;
};

// Ann's and Bo's logs are one match: Bo saw Ann's turns from the other side, each logged a result
// line (which goes to results) and exactly one of them won.
void expectOneMatchFromBothSides(const ChildProcess& ann, const ChildProcess& bo,
                                 const std::vector<Turn>& annTurns, Results& results) {
    EXPECT_EQ(mirrored(annTurns), turns(bo.output())) << ann.output() << bo.output();
    results.ann = lineStarting(ann.output(), "result: ");
    results.bo = lineStarting(bo.output(), "result: ");
    ASSERT_FALSE(results.ann.empty()) << ann.output();
    ASSERT_FALSE(results.bo.empty()) << bo.output();
    EXPECT_NE(results.ann.find("won") != std::string::npos,
              results.bo.find("won") != std::string::npos)
        << results.ann << " / " << results.bo;
}

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(server_.start()); }

    void TearDown() override {
        games_.clear();
        server_.stop();
    }

    // The desktop host's social login of a player folder, with one friend.
    void writeProfile(const std::string& player, const std::string& id, const std::string& name,
                      const std::string& friendId, const std::string& friendName) {
        const std::filesystem::path home = folder_ / player;
        std::filesystem::create_directories(home);
        std::ofstream(home / "desktop_profile.json")
            << R"({"id":"fb)" << id << R"(","name":")" << name << R"(","friends":[{"id":")"
            << friendId << R"(","name":")" << friendName << R"(","picture":{"data":{"url":""}}}]})";
    }

    ChildProcess& startGame(const std::string& player, const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv{WG_HEADLESS_EXE, "--online", "--player", folder_ / player};
        argv.insert(argv.end(), more.begin(), more.end());
        games_.push_back(std::make_unique<ChildProcess>(
            argv, folder_ / (player + ".out"),
            std::vector<std::string>{"WORDCHAIN_SETTINGS=" + server_.settingsFile(),
                                     "XDG_DATA_HOME=" + (folder_ / "home")}));
        return *games_.back();
    }

    static bool says(const ChildProcess& game, const std::string& text) {
        return game.output().find(text) != std::string::npos;
    }

    long long metric(const std::string& sample) {
        try {
            boost::asio::io_context io;
            beast::tcp_stream stream(io);
            stream.expires_after(kStartLimit);
            stream.connect(
                tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server_.port()));
            http::request<http::empty_body> request(http::verb::get, "/metrics", 11);
            request.set(http::field::host, "127.0.0.1");
            http::write(stream, request);
            beast::flat_buffer buffer;
            http::response<http::string_body> response;
            http::read(stream, buffer, response);
            std::istringstream lines(response.body());
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind(sample + " ", 0) == 0) {
                    return std::stoll(line.substr(sample.size() + 1));
                }
            }
        } catch (const std::exception&) {
        }
        return -1;
    }

    enginetest::TempFolder folder_;
    apptest::LocalMatchServer server_{folder_};
    std::vector<std::unique_ptr<ChildProcess>> games_;
};

TEST_F(OnlineMatch, TwoGamesMeetInAQuickMatchAndPlayItToTheEnd) {
    ChildProcess& ann = startGame("ann");
    ChildProcess& bo = startGame("bo");
    EXPECT_EQ(ann.wait(kMatchLimit), 0) << ann.output();
    EXPECT_EQ(bo.wait(kMatchLimit), 0) << bo.output();

    for (ChildProcess* game : {&ann, &bo}) {
        EXPECT_TRUE(says(*game, "online: the match starts\n")) << game->output();
        EXPECT_FALSE(says(*game, "against the computer")) << game->output();
    }
    // Exactly one side draws the rule, both play it, and each sees the other's player.
    EXPECT_NE(says(ann, "this side draws the rule"), says(bo, "this side draws the rule"));
    const std::string rule = lineStarting(ann.output(), "online: the rule is ");
    EXPECT_FALSE(rule.empty()) << ann.output();
    EXPECT_EQ(rule, lineStarting(bo.output(), "online: the rule is ")) << bo.output();
    // Every turn seen from both sides: the one's words are the other's opponent's. One won what
    // the other lost, by the same scores.
    const std::vector<Turn> annTurns = turns(ann.output());
    EXPECT_GE(annTurns.size(), 4u) << ann.output();
    Results results;
    ASSERT_NO_FATAL_FAILURE(expectOneMatchFromBothSides(ann, bo, annTurns, results));
    const std::string& annResult = results.ann;
    const std::string& boResult = results.bo;
    const auto scores = [](const std::string& result) {
        return result.substr(result.find(", ") + 2);
    };
    const std::string annScores = scores(annResult);
    const auto colon = annScores.find(" : ");
    EXPECT_EQ(scores(boResult), annScores.substr(colon + 3) + " : " + annScores.substr(0, colon));
}

TEST_F(OnlineMatch, AChallengeReachesTheOtherGameAsAPushAndWhoLeavesMidMatchLeavesAWin) {
    // Bo searches for a quick match: the server has met its game and its push token.
    ChildProcess& bo = startGame("bo");
    ASSERT_TRUE(waitUntil([&] { return metric("wordchain_waiting_players") == 1; }, kMatchLimit))
        << bo.output();
    ChildProcess& ann = startGame("ann", {"--challenge", folder_ / "bo"});

    ASSERT_TRUE(
        waitUntil([&] { return says(bo, "online: accepting the challenge of"); }, kMatchLimit))
        << ann.output() << bo.output();
    EXPECT_TRUE(says(ann, "online: challenging Guest")) << ann.output();
    EXPECT_TRUE(says(ann, "the invitation is on its way")) << ann.output();
    EXPECT_TRUE(says(bo, "online: a challenge has arrived")) << bo.output();
    // The push went through the delivery folder, and Bo's host took it from there.
    EXPECT_EQ(metric(R"(wordchain_pushes_total{result="delivered"})"), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "server/pushes"));

    // A few turns into the challenge, Bo's game is gone at once.
    ASSERT_TRUE(waitUntil([&] { return turns(ann.output()).size() >= 3; }, kMatchLimit))
        << ann.output() << bo.output();
    EXPECT_TRUE(says(bo, "online: the match starts\n")) << bo.output();
    bo.signal(SIGKILL);

    EXPECT_EQ(ann.wait(kMatchLimit), 0) << ann.output();
    const std::string output = ann.output();
    const auto left = output.find("online: the opponent left\n");
    ASSERT_NE(left, std::string::npos) << output;
    const auto result = output.find("result: the player won");
    ASSERT_NE(result, std::string::npos) << output;
    EXPECT_LT(left, result) << output;
}

// A challenge from Ann's lobby to her friend Bo, who waits in a quick match he started from his
// lobby, and Bo's answer.
struct InvitationCase {
    const char* name;
    const char* answer;
    // Both play the match to its end; otherwise Ann hears of the decline.
    bool played;
    std::vector<std::string> boSays;
};

void PrintTo(const InvitationCase& c, std::ostream* os) {
    *os << c.name;
}

class LobbyInvitation : public OnlineMatch, public ::testing::WithParamInterface<InvitationCase> {};

TEST_P(LobbyInvitation, GoesFromTheLobbyThroughTheServerToTheOtherGamesDialog) {
    const InvitationCase& c = GetParam();
    writeProfile("ann", "1001", "Ann", "1002", "Bo");
    writeProfile("bo", "1002", "Bo", "1001", "Ann");
    ChildProcess& bo = startGame("bo", {"--lobby", "--answer", c.answer});
    ASSERT_TRUE(waitUntil([&] { return metric("wordchain_waiting_players") == 1; }, kMatchLimit))
        << bo.output();
    ChildProcess& ann = startGame("ann", {"--lobby", "--challenge", folder_ / "bo"});

    const int annStatus = ann.wait(kMatchLimit);
    const int boStatus = bo.wait(kMatchLimit);
    for (const char* line : {"online: logged in as Ann (fb1001)\n",
                             "online: challenging Bo (fb1002) from the lobby's friends tab\n",
                             "online: the invite room is open; the invitation is on its way\n"}) {
        EXPECT_TRUE(says(ann, line)) << line << ann.output();
    }
    for (const char* line : {"online: logged in as Bo (fb1002)\n",
                             "online: looking for a quick match from the lobby\n",
                             "online: a challenge has arrived\n"}) {
        EXPECT_TRUE(says(bo, line)) << line << bo.output();
    }
    for (const std::string& line : c.boSays) EXPECT_TRUE(says(bo, line)) << line << bo.output();
    // The push went through the delivery folder, and Bo's host took it from there.
    const std::filesystem::path pushes = folder_ / "server/pushes";
    ASSERT_TRUE(std::filesystem::is_directory(pushes));
    EXPECT_TRUE(std::filesystem::is_empty(pushes));

    EXPECT_EQ(boStatus, 0) << bo.output();
    if (!c.played) {
        EXPECT_EQ(annStatus, 1) << ann.output();
        EXPECT_TRUE(says(ann, "online: the matching screen says \"Invitation declined.\"\n"))
            << ann.output();
        for (ChildProcess* game : {&ann, &bo}) {
            EXPECT_FALSE(says(*game, "online: the match starts")) << game->output();
        }
        return;
    }
    EXPECT_EQ(annStatus, 0) << ann.output();
    for (ChildProcess* game : {&ann, &bo}) {
        EXPECT_TRUE(says(*game, "online: the match starts\n")) << game->output();
        EXPECT_FALSE(says(*game, "against the computer")) << game->output();
    }
    const std::vector<Turn> annTurns = turns(ann.output());
    EXPECT_FALSE(annTurns.empty()) << ann.output();
    Results results;
    ASSERT_NO_FATAL_FAILURE(expectOneMatchFromBothSides(ann, bo, annTurns, results));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LobbyInvitation,
    ::testing::Values(
        InvitationCase{"AcceptedInTheDialog",
                       "accept",
                       true,
                       {"online: accepting the challenge of Ann (fb1001)\n"}},
        InvitationCase{"DeclinedInTheDialog",
                       "decline",
                       false,
                       {"online: declining the challenge of Ann (fb1001)\n",
                        "online: the lobby lists Ann (fb1001) first, with an accept button\n",
                        "online: the decline has been sent; the lobby offers to challenge Ann "
                        "again\n"}},
        InvitationCase{"ClosedThenAcceptedFromTheLobby",
                       "close",
                       true,
                       {"online: closing unanswered the challenge of Ann (fb1001)\n",
                        "online: the lobby lists Ann (fb1001) first, with an accept button\n",
                        "online: accepting the challenge of Ann (fb1001) from the lobby\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
