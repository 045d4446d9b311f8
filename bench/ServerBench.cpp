// server_bench: the match server under load on loopback, on one node and on two nodes sharing
// their state in Redis, beside a bare Beast echo server measured the same way in the same run.
// For each room count it starts the servers in child processes, connects two clients per room
// (authenticated, in an invite room of two), and has every room send one round trip at the set
// rate: the first player relays a message, the second relays it back. On two nodes the first
// player of every room is on one node and the second on the other, so every relay crosses
// between the nodes through Redis (a redis-server the bench starts itself). The echo server gets
// as many connections, each sending at the same rate and reading its echo, so every server takes
// in the same number of messages a second.
//
// Reported per server: the round trip's p50 and p99, the messages the server took in and sent
// out a second, and the servers' resident memory per connection (their growth from before the
// clients connected to after, over the connections); on two nodes also Redis's growth per room.
//
//   server_bench [--rooms 1000,10000] [--seconds 10] [--rate 1] [--threads 4]
//                [--client-threads 8]
//
// Not a test: run it by hand on a quiet machine. "--rooms 20 --seconds 2" is a quick check that
// every server still runs. With BENCH_NODE_LOG set, the nodes write their operator's log to
// standard error (limits hit, Redis links lost), which tells why a room stalled.

#include <utility>  // before Asio: its coroutine support needs std::exchange

#include "server/MatchServer.h"
#include "server/ServerLog.h"
#include "server/ServerSettings.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* SECRET = "0123456789abcdef0123456789abcdef";
constexpr rlim_t WANTED_FILES = 65536;
constexpr int SETUP_BATCH = 256;
constexpr std::chrono::seconds SETUP_LIMIT{60};  // for each batch
constexpr rlim_t SPARE_FILES = 64;               // the listener, the pipes, the standard streams
constexpr std::chrono::milliseconds SETTLE{500};
constexpr std::chrono::seconds ANSWER_GRACE{2};
constexpr const char* NM_PREFIX = R"({"res":"nm","da":)";
constexpr const char* REDIS_SERVER = "/usr/bin/redis-server";
constexpr std::chrono::seconds REDIS_START_LIMIT{10};

// What serves the players: the match server on one node, on two nodes with each room's players
// split between them, or the bare echo server.
enum class Setup { ONE_NODE, TWO_NODES, BARE_ECHO };

struct Options {
    std::vector<int> rooms{1000, 10000};
    double seconds = 10;
    double rate = 1;        // round trips a second per room (relay) or per connection (echo)
    int threads = 4;        // for each server
    int clientThreads = 8;  // for the load generator, which must not be the bottleneck
};

struct Result {
    double p50 = 0, p99 = 0, messagesPerSecond = 0, bytesPerConnection = 0;
    double redisBytesPerRoom = 0;  // two nodes only
    int unanswered = 0;            // senders without their last answer ANSWER_GRACE after the end
    std::size_t samples = 0;
};

long residentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    return 0;
}

// Returns the number of files a process may now open.
rlim_t raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    rlimit wanted{std::max(limit.rlim_cur, WANTED_FILES), std::max(limit.rlim_max, WANTED_FILES)};
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    std::printf("open files allowed: %llu\n", static_cast<unsigned long long>(limit.rlim_cur));
    return limit.rlim_cur;
}

// Runs serve() in a child process, which reports its port through a pipe and serves until
// SIGTERM.
struct Child {
    pid_t pid = -1;
    std::uint16_t port = 0;
};

Child launch(const std::function<std::uint16_t()>& serve, const std::function<void()>& stop) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        const std::uint16_t port = serve();
        if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
        int sig = 0;
        sigwait(&set, &sig);
        stop();
        _exit(0);
    }
    close(fds[1]);
    Child child{pid, 0};
    if (read(fds[0], &child.port, sizeof child.port) != sizeof child.port) {
        std::fprintf(stderr, "the server did not start\n");
        std::exit(1);
    }
    close(fds[0]);
    return child;
}

void terminate(Child& child) {
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
}

std::uint16_t freePort() {
    net::io_context io;
    tcp::acceptor acceptor(io, {net::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

bool accepts(std::uint16_t port) {
    net::io_context io;
    tcp::socket socket(io);
    beast::error_code ec;
    socket.connect({net::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

// Debian's redis-server on a free loopback port, keeping nothing on disk.
Child launchRedis() {
    Child child{-1, freePort()};
    const std::string port = std::to_string(child.port);
    child.pid = fork();
    if (child.pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(REDIS_SERVER, REDIS_SERVER, "--port", port.c_str(), "--bind", "127.0.0.1", "--save",
              "", "--appendonly", "no", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = Clock::now() + REDIS_START_LIMIT;
    while (!accepts(child.port)) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid || Clock::now() > deadline) {
            std::fprintf(stderr, "%s did not start on port %s\n", REDIS_SERVER, port.c_str());
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return child;
}

// A bare Beast echo server: every text message goes straight back to its sender.
class EchoServer {
public:
    explicit EchoServer(int threads) : threads_(threads) {}

    std::uint16_t start() {
        acceptor_.open(tcp::v4());
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind({net::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen(net::socket_base::max_listen_connections);
        accept();
        for (int i = 0; i < threads_; ++i) pool_.emplace_back([this] { io_.run(); });
        return acceptor_.local_endpoint().port();
    }
    void stop() {
        io_.stop();
        for (auto& thread : pool_) thread.join();
    }

private:
    using Stream = websocket::stream<tcp::socket>;

    void accept() {
        acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code ec, tcp::socket s) {
            if (!ec) {
                s.set_option(tcp::no_delay(true));
                net::co_spawn(s.get_executor(), session(std::make_shared<Stream>(std::move(s))),
                              net::detached);
            }
            accept();
        });
    }

    static net::awaitable<void> session(std::shared_ptr<Stream> ws) {
        try {
            co_await ws->async_accept(net::use_awaitable);
            beast::flat_buffer buffer;
            while (true) {
                co_await ws->async_read(buffer, net::use_awaitable);
                ws->text(ws->got_text());
                co_await ws->async_write(buffer.data(), net::use_awaitable);
                buffer.consume(buffer.size());
            }
        } catch (const std::exception&) {
        }
    }

    int threads_;
    net::io_context io_;
    tcp::acceptor acceptor_{io_};
    std::vector<std::thread> pool_;
};

using ClientStream = websocket::stream<tcp::socket>;

struct Player {
    std::unique_ptr<ClientStream> ws;
    std::string clientId;
    std::string token;
};

struct Room {
    Player a, b;
    std::vector<float> rtts;  // microseconds
};

std::string between(const std::string& text, const std::string& before, char end) {
    const auto start = text.find(before);
    if (start == std::string::npos) return "";
    const auto from = start + before.size();
    return text.substr(from, text.find(end, from) - from);
}

net::awaitable<std::string> readText(ClientStream& ws) {
    beast::flat_buffer buffer;
    co_await ws.async_read(buffer, net::use_awaitable);
    co_return beast::buffers_to_string(buffer.data());
}

net::awaitable<void> open(Player& player, net::io_context& io, tcp::endpoint server,
                          net::ip::address source, bool authenticate) {
    tcp::socket socket(net::make_strand(io));
    socket.open(tcp::v4());
    socket.bind({source, 0});
    co_await socket.async_connect(server, net::use_awaitable);
    socket.set_option(tcp::no_delay(true));
    player.ws = std::make_unique<ClientStream>(std::move(socket));
    co_await player.ws->async_handshake("127.0.0.1", "/", net::use_awaitable);
    player.ws->text(true);
    if (!authenticate) co_return;
    co_await readText(*player.ws);  // "authenticate"
    const std::string auth =
        R"({"an":"auth","secretKey":")" + std::string(SECRET) + R"(","clientId":")" +
        player.clientId + R"(","user":{"userId":"fb)" + player.clientId +
        R"(","name":"Bench","iconURL":"","messagingToken":"","xp":100,"wins":0,"losses":0,"newWords":0,"storyIndex":0,"icon":1,"mp_ver":4}})";
    co_await player.ws->async_write(net::buffer(auth), net::use_awaitable);
    player.token = between(co_await readText(*player.ws), R"("authToken":")", '"');
}

net::awaitable<void> setUpRoom(Room& room, net::io_context& io, tcp::endpoint first,
                               tcp::endpoint second, net::ip::address source,
                               std::atomic<int>& done) {
    try {
        co_await open(room.a, io, first, source, true);
        co_await open(room.b, io, second, source, true);
        const std::string invite =
            R"({"authToken":")" + room.a.token + R"(","clientId":")" + room.a.clientId +
            R"(","an":"invite_match","criteria":{"namespace":"glyphspar","xp":0}})";
        co_await room.a.ws->async_write(net::buffer(invite), net::use_awaitable);
        const std::string roomId = between(co_await readText(*room.a.ws), R"("roomId":")", '"');
        const std::string join = R"({"authToken":")" + room.b.token + R"(","clientId":")" +
                                 room.b.clientId + R"(","an":"join_match","roomId":")" + roomId +
                                 "\"}";
        co_await room.b.ws->async_write(net::buffer(join), net::use_awaitable);
        co_await readText(*room.a.ws);  // room_connected
        co_await readText(*room.b.ws);
    } catch (const std::exception& e) {
        // One line says it; the rest of a failed run would only repeat it.
        static std::atomic<bool> told{false};
        if (!told.exchange(true)) std::fprintf(stderr, "room set-up failed: %s\n", e.what());
    }
    ++done;
}

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// The first player: one round trip a period, from a random phase, until the end.
net::awaitable<void> sendRoundTrips(Player& from, const std::string& to, std::vector<float>& rtts,
                                    Clock::duration period, Clock::time_point begin,
                                    Clock::time_point end, bool relay,
                                    std::atomic<int>& unanswered) {
    try {
        net::steady_timer timer(co_await net::this_coro::executor);
        Clock::time_point next = begin + period * (std::rand() % 1000) / 1000;
        while (next < end) {
            timer.expires_at(next);
            co_await timer.async_wait(net::use_awaitable);
            const std::string payload = R"({"an":"tg","t":)" + std::to_string(nowMicros()) + "}";
            const std::string text =
                relay ? R"({"an":"m","to":")" + to + R"(","p":)" + payload + "}" : payload;
            co_await from.ws->async_write(net::buffer(text), net::use_awaitable);
            const std::string answer = co_await readText(*from.ws);
            const std::string sent = between(answer, R"("t":)", '}');
            if (!sent.empty()) rtts.push_back(static_cast<float>(nowMicros() - std::stoll(sent)));
            next = std::max(next + period, Clock::now());
        }
        --unanswered;
    } catch (const std::exception&) {
    }
}

// The second player relays every message straight back.
net::awaitable<void> answerRoundTrips(Player& self, std::string to) {
    try {
        while (true) {
            const std::string text = co_await readText(*self.ws);
            if (text.rfind(NM_PREFIX, 0) != 0) continue;
            const std::string payload =
                text.substr(std::strlen(NM_PREFIX), text.size() - std::strlen(NM_PREFIX) - 1);
            const std::string back = R"({"an":"m","to":")" + to + R"(","p":)" + payload + "}";
            co_await self.ws->async_write(net::buffer(back), net::use_awaitable);
        }
    } catch (const std::exception&) {
    }
}

// False when the counter does not reach the target in time.
bool waitFor(const std::atomic<int>& counter, int target, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (counter.load() < target) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Child launchNode(const Options& options, const Child* redis) {
    return launch(
        [&] {
            ServerLog::setEnabled(getenv("BENCH_NODE_LOG") != nullptr);
            static std::unique_ptr<MatchServer> server;
            ServerSettings settings;
            settings.port = 0;
            settings.threads = options.threads;
            settings.secret = SECRET;
            settings.dataFolder = "/tmp";
            settings.maxConnectionsPerAddress = 1'000'000;
            settings.messagesPerSecond = 1000;
            settings.messageBurst = 1000;
            // The clients read only while they measure, so on a loaded machine a long set-up of
            // 10,000 rooms left the first rooms' pings unanswered past the pong wait and the nodes
            // rightly dropped them, which looked like lost relays. Keep-alive is not measured here.
            settings.pingIntervalSeconds = 3600;
            if (redis) {
                settings.redisHost = "127.0.0.1";
                settings.redisPort = redis->port;
            }
            server = std::make_unique<MatchServer>(settings);
            std::string error;
            if (!server->start(error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                _exit(1);
            }
            return server->port();
        },
        [] {});
}

Result measure(int rooms, Setup setup, const Options& options, net::ip::address source) {
    const bool relay = setup != Setup::BARE_ECHO;
    std::vector<Child> servers;
    std::optional<Child> redis;
    if (setup == Setup::BARE_ECHO) {
        servers.push_back(launch(
            [&] {
                static EchoServer echo(options.threads);
                return echo.start();
            },
            [] {}));
    } else if (setup == Setup::ONE_NODE) {
        servers.push_back(launchNode(options, nullptr));
    } else {
        redis = launchRedis();
        servers.push_back(launchNode(options, &*redis));
        servers.push_back(launchNode(options, &*redis));
    }
    std::this_thread::sleep_for(SETTLE);
    const auto serversResident = [&] {
        long total = 0;
        for (const Child& child : servers) total += residentBytes(child.pid);
        return total;
    };
    const long before = serversResident();
    const long redisBefore = redis ? residentBytes(redis->pid) : 0;

    net::io_context io;
    auto work = net::make_work_guard(io);
    std::vector<std::thread> pool;
    for (int i = 0; i < options.clientThreads; ++i) pool.emplace_back([&] { io.run(); });
    const tcp::endpoint firstNode(net::ip::make_address("127.0.0.1"), servers.front().port);
    const tcp::endpoint secondNode(net::ip::make_address("127.0.0.1"), servers.back().port);

    std::vector<Room> all(static_cast<std::size_t>(rooms));
    std::atomic<int> ready{0};
    for (int i = 0; i < rooms; ++i) {
        all[i].a.clientId = "a" + std::to_string(i);
        all[i].b.clientId = "b" + std::to_string(i);
    }
    for (int first = 0; first < rooms; first += SETUP_BATCH) {
        const int last = std::min(rooms, first + SETUP_BATCH);
        for (int i = first; i < last; ++i) {
            if (relay) {
                net::co_spawn(io, setUpRoom(all[i], io, firstNode, secondNode, source, ready),
                              net::detached);
            } else {
                net::co_spawn(
                    io,
                    [&, i]() -> net::awaitable<void> {
                        try {
                            co_await open(all[i].a, io, firstNode, source, false);
                            co_await open(all[i].b, io, firstNode, source, false);
                        } catch (const std::exception& e) {
                            std::fprintf(stderr, "connect failed: %s\n", e.what());
                        }
                        ++ready;
                    },
                    net::detached);
            }
        }
        if (!waitFor(ready, last, SETUP_LIMIT)) {
            std::fprintf(stderr, "only %d of %d rooms were set up in %lld s\n", ready.load(), rooms,
                         static_cast<long long>(SETUP_LIMIT.count()));
            break;
        }
    }
    const bool setUp = ready.load() == rooms;
    std::this_thread::sleep_for(SETTLE);
    const long after = serversResident();
    const long redisAfter = redis ? residentBytes(redis->pid) : 0;

    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / options.rate));
    const auto begin = Clock::now() + std::chrono::milliseconds(100);
    const auto end = begin + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options.seconds));
    std::vector<std::vector<float>> echoRtts(static_cast<std::size_t>(rooms));
    // The senders still waiting for an answer at the end: an answer lost on the way stalls its
    // room, which the samples alone would not tell from a slow server.
    std::atomic<int> unanswered{0};
    for (int i = 0; i < rooms && setUp; ++i) {
        Room& room = all[i];
        if (!room.a.ws || !room.b.ws) continue;
        unanswered += relay ? 1 : 2;
        auto exec = room.a.ws->get_executor();
        if (relay) {
            net::co_spawn(exec,
                          sendRoundTrips(room.a, room.b.clientId, room.rtts, period, begin, end,
                                         true, unanswered),
                          net::detached);
            net::co_spawn(room.b.ws->get_executor(), answerRoundTrips(room.b, room.a.clientId),
                          net::detached);
        } else {
            net::co_spawn(
                exec, sendRoundTrips(room.a, "", room.rtts, period, begin, end, false, unanswered),
                net::detached);
            net::co_spawn(
                room.b.ws->get_executor(),
                sendRoundTrips(room.b, "", echoRtts[i], period, begin, end, false, unanswered),
                net::detached);
        }
    }
    if (setUp) std::this_thread::sleep_until(end + ANSWER_GRACE);
    const int stalled = unanswered.load();
    for (Room& room : all) {
        for (Player* p : {&room.a, &room.b}) {
            if (!p->ws) continue;
            net::post(p->ws->get_executor(), [ws = p->ws.get()] {
                beast::error_code ignored;
                ws->next_layer().close(ignored);
            });
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    work.reset();
    io.stop();
    for (auto& thread : pool) thread.join();
    for (Child& child : servers) terminate(child);
    if (redis) terminate(*redis);

    std::vector<float> rtts;
    for (Room& room : all) rtts.insert(rtts.end(), room.rtts.begin(), room.rtts.end());
    for (auto& more : echoRtts) rtts.insert(rtts.end(), more.begin(), more.end());
    Result result;
    result.samples = rtts.size();
    if (!rtts.empty()) {
        std::sort(rtts.begin(), rtts.end());
        result.p50 = rtts[rtts.size() / 2];
        result.p99 = rtts[std::min(rtts.size() - 1, rtts.size() * 99 / 100)];
    }
    // A relay round trip passes the server as four messages, an echo as two.
    result.messagesPerSecond = static_cast<double>(rtts.size()) * (relay ? 4 : 2) / options.seconds;
    result.bytesPerConnection = static_cast<double>(after - before) / (2.0 * rooms);
    result.redisBytesPerRoom = static_cast<double>(redisAfter - redisBefore) / rooms;
    result.unanswered = stalled;
    return result;
}

std::vector<int> parseRooms(const std::string& text) {
    std::vector<int> rooms;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        rooms.push_back(std::stoi(item));
        if (rooms.back() < 1) throw std::invalid_argument("no rooms");
    }
    if (rooms.empty()) throw std::invalid_argument("no rooms");
    return rooms;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* USAGE =
        "usage: server_bench [--rooms 1000,10000] [--seconds 10] [--rate 1] [--threads 4] "
        "[--client-threads 8]\n";
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf("%s", USAGE);
            return 0;
        }
        const bool known = option == "--rooms" || option == "--seconds" || option == "--rate" ||
                           option == "--threads" || option == "--client-threads";
        if (!known || i + 1 >= argc) {
            std::fprintf(stderr, "server_bench: %s %s\n%s", option.c_str(),
                         known ? "needs a value" : "is not an option", USAGE);
            return 2;
        }
        const std::string value = argv[i + 1];
        try {
            if (option == "--rooms")
                options.rooms = parseRooms(value);
            else if (option == "--seconds")
                options.seconds = std::stod(value);
            else if (option == "--rate")
                options.rate = std::stod(value);
            else if (option == "--threads")
                options.threads = std::stoi(value);
            else
                options.clientThreads = std::stoi(value);
        } catch (const std::exception&) {
            std::fprintf(stderr, "server_bench: %s takes a number, not \"%s\"\n%s", option.c_str(),
                         value.c_str(), USAGE);
            return 2;
        }
    }
    // Each process holds one socket per connection: the server's side in its child, the
    // clients' in this one.
    const rlim_t files = raiseFileLimit();
    const int mostRooms = static_cast<int>((files - SPARE_FILES) / 2);
    std::printf(
        "%d threads per server, %d for the clients, %.1f round trips a second per room, "
        "%.0f s each\n\n",
        options.threads, options.clientThreads, options.rate, options.seconds);
    std::printf("%-7s %-8s %11s %9s %10s %10s %12s %10s\n", "rooms", "server", "connections",
                "samples", "p50 (us)", "p99 (us)", "messages/s", "KB/conn");
    struct Run {
        Setup setup;
        const char* name;
    };
    constexpr Run RUNS[] = {
        {Setup::ONE_NODE, "1 node"}, {Setup::TWO_NODES, "2 nodes"}, {Setup::BARE_ECHO, "echo"}};
    // Each run connects from an address of its own, so that earlier runs' closed ports in
    // TIME_WAIT never run the next one out of ports.
    int run = 0;
    for (int asked : options.rooms) {
        const int rooms = std::min(asked, mostRooms);
        if (rooms < asked)
            std::printf("%d rooms need more open files than allowed: %d rooms instead\n", asked,
                        rooms);
        Result results[std::size(RUNS)];
        for (std::size_t k = 0; k < std::size(RUNS); ++k) {
            const auto source = net::ip::make_address("127.0.1." + std::to_string(++run));
            results[k] = measure(rooms, RUNS[k].setup, options, source);
            const Result& r = results[k];
            std::printf("%-7d %-8s %11d %9zu %10.0f %10.0f %12.0f %10.2f\n", rooms, RUNS[k].name,
                        2 * rooms, r.samples, r.p50, r.p99, r.messagesPerSecond,
                        r.bytesPerConnection / 1024);
            if (r.unanswered > 0)
                std::printf("%-7d %d senders still waited for an answer %lld s after the end\n",
                            rooms, r.unanswered, static_cast<long long>(ANSWER_GRACE.count()));
            if (RUNS[k].setup == Setup::TWO_NODES)
                std::printf("%-7d Redis: %.2f KB per room\n", rooms, r.redisBytesPerRoom / 1024);
            std::fflush(stdout);
        }
        const double echoP99 = results[std::size(RUNS) - 1].p99;
        for (std::size_t k = 0; k + 1 < std::size(RUNS); ++k)
            std::printf("%-7d p99 %s / echo: %.2f\n", rooms, RUNS[k].name,
                        echoP99 > 0 ? results[k].p99 / echoP99 : 0.0);
    }
    return 0;
}
