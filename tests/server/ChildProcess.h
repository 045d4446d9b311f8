// ChildProcess: a program the test starts (Debian's python3 with a script, the server's own
// executable), its standard output and error going to a file. The destructor kills and reaps it,
// so a failing test leaves nothing running.
//
// Thread rules: the test's thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace servertest {

class ChildProcess {
public:
    // environment: extra NAME=VALUE entries on top of the test's own.
    ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int sig);
    // The exit status (128 + signal for a killed one), or -1 when it is still running after
    // the wait; then it is left running.
    int wait(std::chrono::milliseconds limit);
    bool running();
    // What it has written so far.
    std::string output() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string outputFile_;
};

}  // namespace servertest
