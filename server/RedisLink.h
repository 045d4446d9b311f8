// RedisLink: one connection to Redis through hiredis, with a timeout on connecting and on every
// command, so that a Redis that stops answering costs a caller at most that long. A link whose
// connection failed stays broken (every command fails at once) until it is opened again.
// Scripts run by their SHA1, sent whole only when Redis does not know them yet.
//
// A subscriber link is the exception to the command timeout: it waits for messages as long as
// nothing else happens, and readMessage() returns early when another thread writes to wakeFd.
//
// Thread rules: open(), close(), command(), pipeline() and script() from any thread, one at a
// time (a mutex); subscribe() and readMessage() only from the one thread that owns a subscriber
// link.
#pragma once

#include <hiredis/hiredis.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RedisLink {
public:
    struct FreeReply {
        void operator()(redisReply* reply) const { freeReplyObject(reply); }
    };
    using Reply = std::unique_ptr<redisReply, FreeReply>;
    using Command = std::vector<std::string>;
    struct Script {
        explicit Script(std::string body);
        std::string body;
        std::string sha1;
    };
    enum class Read { MESSAGE, WOKEN, FAILED };

    RedisLink() = default;
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects and, with a password, authenticates; false with the reason in error (never the
    // password).
    bool open(const std::string& host, int port, const std::string& password, double timeoutSeconds,
              std::string& error);
    void close();
    bool broken() const { return broken_.load(); }

    // The reply, or null when the link failed (it is then broken). A reply may be an error reply.
    Reply command(const Command& command);
    // Sends every command before reading any reply; false when the link failed.
    bool pipeline(const std::vector<Command>& commands, std::vector<Reply>& replies);
    Reply script(const Script& script, const Command& arguments);

    bool subscribe(const std::string& channel, std::string& error);
    // Waits for the next message on the subscribed channel.
    Read readMessage(std::string& payload, int wakeFd);

private:
    Reply commandLocked(const Command& command);
    void fail();

    std::mutex mutex_;
    redisContext* context_ = nullptr;
    std::atomic<bool> broken_{true};
};
