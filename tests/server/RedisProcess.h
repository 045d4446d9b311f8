// RedisProcess: Debian's redis-server started by a test on a free loopback port, keeping nothing
// on disk, and killed when the test ends. kill() and restart() on the same port let a test take
// Redis away under the nodes and bring it back, empty.
//
// Thread rules: the test's thread.
#pragma once

#include <memory>
#include <string>

#include "tests/engine/TempFolder.h"
#include "tests/server/ChildProcess.h"

namespace servertest {

class RedisProcess {
public:
    // With a password, Redis asks every connection for it.
    explicit RedisProcess(std::string password = "");
    // True once it answers PING.
    bool ready();
    int port() const { return port_; }
    void kill();
    // SIGSTOP freezes it with everything it holds, SIGCONT lets it go on.
    void signal(int sig) { process_->signal(sig); }
    // Starts again on the same port; true once it answers.
    bool restart();

private:
    void launch();

    enginetest::TempFolder folder_;
    const std::string password_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace servertest
