// ServerLog: the operator's log, one JSON object a line on standard error, each with the time
// ("ts", UTC) and the event name. Callers pass only what an operator may read: never a secret, a
// token, a push body or a player's message.
//
// Thread rules: any thread; lines never interleave.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

class ServerLog {
public:
    using Value = std::variant<std::string, long long, double>;
    using Fields = std::initializer_list<std::pair<const char*, Value>>;

    static void write(const char* event, Fields fields = {});
    // Off for tests that start many servers and would drown their output.
    static void setEnabled(bool enabled);
};
