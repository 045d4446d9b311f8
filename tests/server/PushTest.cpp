// POST /push: only the game's two shapes, to tokens players presented, within the rates; handed
// to the gateway or the delivery folder.

#include "tests/server/GameClient.h"
#include "tests/server/ServerFixture.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

// The push bodies exactly as the game writes them.
const std::string INVITATION =
    R"({"key":1,"payload":{"to":"token-ann","priority":"high","data":{"roomId":"0123456789abcdef0123456789abcdef",)"
    R"("opponentId":"fb2002","opponentName":"Bo","xp":140,"icon":9,"action":"multiplayer_invite"},)"
    R"("notification":{"title":"Multiplayer Challenge","body":"Bo challenged you for a match",)"
    R"("icon":"invite","sound":"invite.mp3","color":"#e84855"}}})";
// Unlike INVITATION it has no "data" member. Both name "token-ann", the token of the default
// player, so one join makes both deliverable, and both draw on the same rate per token.
const std::string STARTED_PLAYING =
    R"({"key":1,"payload":{"to":"token-ann","priority":"high","notification":{"title":"Glyphspar",)"
    R"("body":"Your friend Bo installed Glyphspar! Challenge them to a Battle!","icon":"invite",)"
    R"("sound":"invite.mp3","color":"#e84855"}}})";

// Changes the first match alone and returns the text as it was when there is none. A row that
// expects a refusal but whose search text no longer fits would then post the valid body and fail
// on its status.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The 10 is the length of "payload": with its quotes and colon, and the last character dropped is
// the outer closing brace. In {"key":1,"payload":{"a":2}}, 27 characters long, the name is at 9,
// so 7 characters from 19 on give {"a":2}. It needs payload to be the last member.
std::string payloadOf(const std::string& body) {
    const auto start = body.find("\"payload\":") + 10;
    return body.substr(start, body.size() - start - 1);
}

// Does not start the server in SetUp, so that a test can change the settings first and then call
// startWithPlayer().
class PushTest : public ServerFixture {
protected:
    // The token is pushable once a player has presented it.
    void startWithPlayer() {
        start();
        ASSERT_TRUE(ann.join(url(), SECRET));
    }
    std::vector<std::string> deliveredFiles() {
        std::vector<std::string> files;
        // With an error_code, a folder that is not there gives an empty list instead of an
        // exception, as in tests where nothing was delivered.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "pushes", ec))
            files.push_back(entry.path().filename().string());
        return files;
    }
    GameClient ann{"client-ann"};
};

struct ShapeCase {
    std::string name;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
    std::string body;
    int status;
};

class PushShapeTest : public PushTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PushShapeTest, OnlyTheGamesShapesAreAccepted) {
    startWithPlayer();
    EXPECT_EQ(post("/push", GetParam().body).status, GetParam().status);
    const bool accepted = GetParam().status == 202;
    // A 202 says that the push was taken, not that it is out, so the test waits for the delivered
    // count. For a refusal the wanted count of 0 holds at once.
    ASSERT_TRUE(drainUntil([&] {
        return metric("wordchain_pushes_total{result=\"delivered\"}") == (accepted ? 1 : 0);
    }));
    const auto files = deliveredFiles();
    ASSERT_EQ(files.size(), accepted ? 1u : 0u);
    if (accepted) {
        EXPECT_EQ(files[0].substr(files[0].size() - 5), ".json");
        std::ifstream in(folder / "pushes/" + files[0]);
        std::stringstream text;
        text << in.rdbuf();
        // The file holds the payload byte for byte as posted, without the outer object and its
        // key.
        EXPECT_EQ(text.str(), payloadOf(GetParam().body));
    }
}

// The refusals differ in status: 400 for a wrong shape, 403 for a right shape whose token no
// player presented, 413 for a body over 8 KiB, here through a name of 9000 characters. An empty
// sender name passes, while one with blanks or one of 17 characters does not.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PushShapeTest,
    ::testing::Values(
        ShapeCase{"Invitation", INVITATION, 202}, ShapeCase{"StartedPlaying", STARTED_PLAYING, 202},
        ShapeCase{"InvitationByReferenceNumber",
                  replaced(INVITATION, R"("action":"multiplayer_invite")",
                           R"("action":"multiplayer_invite","addByReferenceNumber":1)"),
                  202},
        ShapeCase{"AnEmptySenderName", replaced(INVITATION, "\"Bo challenged", "\" challenged"),
                  202},
        ShapeCase{"UnknownToken", replaced(INVITATION, "token-ann", "token-nobody"), 403},
        ShapeCase{"ForeignText",
                  replaced(STARTED_PLAYING, "Your friend Bo installed",
                           "Win prizes at http://phish.invalid Bo installed"),
                  400},
        ShapeCase{"ANameWithBlanks",
                  replaced(INVITATION, "\"Bo challenged", "\"Visit phish dot invalid challenged"),
                  400},
        ShapeCase{"ANameOverTheGamesLength",
                  replaced(INVITATION, "\"Bo challenged", "\"Bartholomew-Jones challenged"), 400},
        ShapeCase{"AnotherTitle", replaced(INVITATION, "Multiplayer Challenge", "Security alert"),
                  400},
        ShapeCase{"AnExtraMember",
                  replaced(INVITATION, R"("priority":"high")",
                           R"("priority":"high","click_action":"http://phish.invalid")"),
                  400},
        ShapeCase{"AnotherKey", replaced(INVITATION, R"("key":1)", R"("key":2)"), 400},
        ShapeCase{"NoNotification", R"({"key":1,"payload":{"to":"token-ann","priority":"high"}})",
                  400},
        ShapeCase{"NotJson", "key=1&to=token-ann", 400},
        ShapeCase{"OverEightKiB",
                  replaced(INVITATION, "\"Bo\"", "\"" + std::string(9000, 'o') + "\""), 413}),
    [](const auto& info) { return info.param.name; });

TEST_F(PushTest, PushesAreRateLimitedPerTokenAndPerAddress) {
    // Both budgets are charged side by side: the first two posts take 2 of the token's 2 and of
    // the address's 3. The third is refused for the token, yet it uses up the address's last one.
    settings.pushBurstPerToken = 2;
    settings.pushBurstPerAddress = 3;
    startWithPlayer();
    EXPECT_EQ(post("/push", INVITATION).status, 202);
    EXPECT_EQ(post("/push", STARTED_PLAYING).status, 202);
    EXPECT_EQ(post("/push", INVITATION).status, 429);  // the token's burst is used up
    EXPECT_EQ(post("/push", INVITATION).status, 429);  // and now the address's
    // A decline draws on the same address budget as a push. It is no push, though, so the refused
    // count below stays at 2.
    EXPECT_EQ(post("/decline/" + std::string(32, 'a')).status, 429);
    EXPECT_EQ(metric("wordchain_pushes_total{result=\"accepted\"}"), 2);
    EXPECT_EQ(metric("wordchain_pushes_total{result=\"refused\"}"), 2);
}

// A push gateway on loopback that answers each request with the next status of its list.
class Gateway {
public:
    explicit Gateway(std::vector<int> statuses) : statuses_(std::move(statuses)) {
        thread_ = std::thread([this] { run(); });
    }
    // A blocking accept does not notice a close from another thread: a last connection wakes it.
    ~Gateway() {
        // Set before the wake-up connection, so that the accept it ends sees the flag and run()
        // returns.
        stopping_ = true;
        boost::system::error_code ignored;
        tcp::socket wake(io_);
        wake.connect(acceptor_.local_endpoint(), ignored);
        wake.close(ignored);
        thread_.join();
    }
    // The acceptor is bound to port 0, so the system picks a free port. It is open from
    // construction on, and a connection made early waits for the accept.
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/send";
    }
    std::vector<http::request<http::string_body>> requests() {
        // A copy taken under the lock, since the thread may still add to the list.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void run() {
        // One connection serves one request: the socket closes at the end of the pass, and the
        // next attempt gets the next status.
        for (std::size_t i = 0; i < statuses_.size() && !stopping_; ++i) {
            try {
                tcp::socket socket = acceptor_.accept();
                if (stopping_) return;
                beast::flat_buffer buffer;
                http::request<http::string_body> request;
                http::read(socket, buffer, request);
                {
                    // Recorded before the answer goes out, so a test that has seen the outcome
                    // finds the request in the list.
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                http::response<http::string_body> response(static_cast<http::status>(statuses_[i]),
                                                           11);
                response.prepare_payload();
                http::write(socket, response);
            } catch (const std::exception&) {
                // An exception leaving the thread's function would end the whole process.
                return;
            }
        }
    }

    boost::asio::io_context io_;
    tcp::acceptor acceptor_{io_, {boost::asio::ip::make_address("127.0.0.1"), 0}};
    std::vector<int> statuses_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<http::request<http::string_body>> requests_;
    std::thread thread_;
};

struct GatewayCase {
    std::string name;
    friend void PrintTo(const GatewayCase& c, std::ostream* os) { *os << c.name; }
    std::vector<int> statuses;
    std::size_t attempts;
    const char* result;
};

class PushGatewayTest : public PushTest, public ::testing::WithParamInterface<GatewayCase> {};

TEST_P(PushGatewayTest, DeliversWithItsKeyAndRetriesWhatMaySucceedLater) {
    // Up before the server starts, because its address goes into the settings.
    Gateway gateway(GetParam().statuses);
    settings.pushGatewayUrl = gateway.url();
    settings.pushGatewayKey = "gateway-key";
    settings.pushRetries = 2;
    startWithPlayer();
    ASSERT_EQ(post("/push", INVITATION).status, 202);
    const std::string sample =
        std::string("wordchain_pushes_total{result=\"") + GetParam().result + "\"}";
    // The sample is counted with the final outcome, so the number of requests is settled when it
    // reaches 1.
    ASSERT_TRUE(drainUntil([&] { return metric(sample) == 1; }));
    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), GetParam().attempts);
    for (const auto& request : requests) {
        EXPECT_EQ(request[http::field::authorization], "key=gateway-key");
        EXPECT_EQ(request.target(), "/send");
        EXPECT_EQ(request.body(), payloadOf(INVITATION));
    }
    // With a gateway set, nothing goes to the folder.
    EXPECT_TRUE(deliveredFiles().empty());
}

// With 2 retries there are at most 3 attempts: 500, 503, 200 succeeds on the third, and three
// times 500 fails with the 200 behind them never asked for. A 400 is final after one attempt.
INSTANTIATE_TEST_SUITE_P(
    Answers, PushGatewayTest,
    ::testing::Values(GatewayCase{"AtOnce", {200}, 1, "delivered"},
                      GatewayCase{"AfterAServerError", {500, 503, 200}, 3, "delivered"},
                      GatewayCase{"NeverAfterARefusal", {400, 200}, 1, "failed"},
                      GatewayCase{"GivingUpAfterTheRetries", {500, 500, 500, 200}, 3, "failed"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServerFixture, HealthAndMetricsAnswer) {
    start();
    EXPECT_EQ(get("/health").status, 200);
    const HttpAnswer metrics = get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    // The families are listed before anything has been counted. The blank at the end of each marks
    // the end of the name, so a longer name with the same start does not match.
    for (const char* family :
         {"wordchain_connections ", "wordchain_waiting_players ", "wordchain_rooms ",
          "wordchain_relays_total ", "wordchain_auth_failures_total ",
          "wordchain_drops_total{reason=\"forged_to\"} ",
          "wordchain_pushes_total{result=\"delivered\"} "})
        EXPECT_NE(metrics.body.find(family), std::string::npos) << family;
    EXPECT_EQ(get("/anything").status, 404);
    EXPECT_EQ(post("/health").status, 405);
}

}  // namespace
}  // namespace servertest
