// An independent client (Debian's python3 with python3-websockets) does what the game's client
// never does; each case then checks that a fresh pair of players is still served.

#include "tests/server/ChildProcess.h"
#include "tests/server/ServerFixture.h"

#include <functional>

namespace servertest {
namespace {

// Debian's own interpreter: one earlier on the PATH may lack python3-websockets.
constexpr const char* PYTHON = "/usr/bin/python3";

struct WireCase {
    std::string name;
    friend void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }
    std::string metricSample;  // a counter the case must have raised, empty for none
    std::function<void(ServerSettings&)> adjust;
};

class ConformanceTest : public ServerFixture, public ::testing::WithParamInterface<WireCase> {};

TEST_P(ConformanceTest, TheServerHoldsAndKeepsServingOthers) {
    if (GetParam().adjust) GetParam().adjust(settings);
    start();
    ChildProcess client(
        {PYTHON, WG_SERVER_TEST_SCRIPT, GetParam().name, std::to_string(server->port()), SECRET},
        folder / "client.log");
    const int status = client.wait(std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << client.output();
    if (!GetParam().metricSample.empty()) {
        EXPECT_GE(metric(GetParam().metricSample), 1);
    }
}

std::string drop(const char* reason) {
    return std::string("wordchain_drops_total{reason=\"") + reason + "\"}";
}

INSTANTIATE_TEST_SUITE_P(
    Wire, ConformanceTest,
    ::testing::Values(
        WireCase{"fragmented", "", nullptr}, WireCase{"oversized", drop("too_big"), nullptr},
        WireCase{"bad_utf8", "", nullptr}, WireCase{"binary", drop("bad_request"), nullptr},
        WireCase{"bad_close_code", "", nullptr}, WireCase{"pings", "", nullptr},
        WireCase{"flood", drop("rate_limit"), nullptr}, WireCase{"deep", drop("too_deep"), nullptr},
        WireCase{"forged_to", drop("forged_to"), nullptr},
        WireCase{"other_token", drop("bad_token"), nullptr},
        WireCase{"wrong_secret", drop("auth_rate_limit"), nullptr},
        WireCase{"random_room", "", nullptr},
        WireCase{"auth_timeout", drop("auth_timeout"),
                 [](ServerSettings& s) { s.authTimeoutSeconds = 0.3; }},
        WireCase{"connection_cap", drop("address_limit"),
                 [](ServerSettings& s) { s.maxConnectionsPerAddress = 3; }},
        // A fast sender fills the reader's queue before the kernel's buffers are the limit.
        WireCase{"slow_reader", drop("queue_full"),
                 [](ServerSettings& s) {
                     s.messagesPerSecond = 100000;
                     s.messageBurst = 100000;
                 }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace servertest
