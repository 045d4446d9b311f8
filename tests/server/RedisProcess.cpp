/*
 * Runs redis-server as a child process for a test and polls it until it answers. The port is
 * picked once, in the constructor, so each launch() reuses it along with the password and folder.
 * Construction does not wait for Redis: call ready() before connecting, and kill() before
 * restart().
 */
#include "tests/server/RedisProcess.h"

#include "server/RedisLink.h"
#include "tests/server/ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace servertest {
namespace {

constexpr const char* REDIS_SERVER = "/usr/bin/redis-server";
constexpr double CONNECT_SECONDS = 0.5;

// Binding to port 0 makes the kernel choose an unused port, which getsockname reads back. Gives 0
// if either call fails.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace

RedisProcess::RedisProcess(std::string password)
    : password_(std::move(password)), port_(freeLoopbackPort()) {
    launch();
}

void RedisProcess::launch() {
    std::vector<std::string> argv{REDIS_SERVER, "--port",       std::to_string(port_),
                                  "--bind",     "127.0.0.1",    "--save",
                                  "",           "--appendonly", "no",
                                  "--dir",      folder_.path()};
    if (!password_.empty()) {
        argv.push_back("--requirepass");
        argv.push_back(password_);
    }
    // The new child is created before the assignment destroys the old one, so a Redis still
    // running would hold the port.
    process_ = std::make_unique<ChildProcess>(argv, folder_ / "redis.log");
}

bool RedisProcess::ready() {
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (std::chrono::steady_clock::now() < deadline && process_->running()) {
        RedisLink link;
        std::string error;
        if (link.open("127.0.0.1", port_, password_, CONNECT_SECONDS, error)) {
            RedisLink::Reply pong = link.command({"PING"});
            // An error reply, such as the one Redis gives while loading its data, is not a status,
            // so polling goes on.
            if (pong && pong->type == REDIS_REPLY_STATUS) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void RedisProcess::kill() {
    process_->signal(SIGKILL);
    process_->wait(WAIT_LIMIT);
}

bool RedisProcess::restart() {
    launch();
    return ready();
}

}  // namespace servertest
