/*
 * Wraps a blocking hiredis context and turns its replies into owned pointers. open() builds the
 * context, commandLocked() is the shared path for single commands, and pipeline() and
 * readMessage() drive hiredis's buffers themselves. A failure on the connection sets broken_,
 * while the context stays allocated until close() or the next open(). The mutex is held for a
 * whole exchange, so replies cannot be mixed up between threads.
 */
#include "server/RedisLink.h"

#include <openssl/sha.h>
#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

// Splits seconds for the C interface: 2.5 becomes 2 s and 500000 microseconds.
timeval interval(double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(std::floor(seconds));
    tv.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
    return tv;
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 0xf];
    }
    return out;
}

bool isError(const RedisLink::Reply& reply, const char* prefix) {
    return reply && reply->type == REDIS_REPLY_ERROR &&
           std::string(reply->str, reply->len).rfind(prefix, 0) == 0;
}

}  // namespace

// Redis names a script by the lower-case hex SHA1 of its exact text, so the digest is taken here
// once from the same bytes that EVAL would send.
RedisLink::Script::Script(std::string text) : body(std::move(text)) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    sha1 = hex(digest, sizeof digest);
}

RedisLink::~RedisLink() {
    close();
}

bool RedisLink::open(const std::string& host, int port, const std::string& password,
                     double timeoutSeconds, std::string& error) {
    std::lock_guard lock(mutex_);
    if (context_) redisFree(context_);
    // The link counts as broken until the password is accepted too, so a failed open() leaves it
    // refusing commands.
    broken_ = true;
    context_ = redisConnectWithTimeout(host.c_str(), port, interval(timeoutSeconds));
    if (!context_ || context_->err) {
        error = context_ ? context_->errstr : "cannot allocate a Redis connection";
        if (context_) redisFree(context_);
        context_ = nullptr;
        return false;
    }
    // The timeout given to the connect call covers connecting only; this one covers the reads and
    // writes of later commands.
    redisSetTimeout(context_, interval(timeoutSeconds));
    if (!password.empty()) {
        // command() would lock the mutex a second time and would also refuse, because broken_ is
        // still set here.
        Reply reply = commandLocked({"AUTH", password});
        if (!reply || reply->type == REDIS_REPLY_ERROR) {
            error = !reply ? std::string(context_ ? context_->errstr : "no answer")
                           : "authentication refused";
            if (context_) redisFree(context_);
            context_ = nullptr;
            return false;
        }
    }
    broken_ = false;
    return true;
}

void RedisLink::close() {
    std::lock_guard lock(mutex_);
    broken_ = true;
    if (context_) redisFree(context_);
    context_ = nullptr;
}

void RedisLink::fail() {
    broken_ = true;
}

// The caller holds mutex_. Parts are passed with their lengths, so they may contain blanks, line
// breaks or zero bytes.
RedisLink::Reply RedisLink::commandLocked(const Command& command) {
    if (!context_) return nullptr;
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!reply) fail();
    return Reply(reply);
}

RedisLink::Reply RedisLink::command(const Command& command) {
    std::lock_guard lock(mutex_);
    if (broken_) return nullptr;
    return commandLocked(command);
}

bool RedisLink::pipeline(const std::vector<Command>& commands, std::vector<Reply>& replies) {
    std::lock_guard lock(mutex_);
    replies.clear();
    if (broken_ || !context_) return false;
    for (const Command& command : commands) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& part : command) {
            argv.push_back(part.data());
            lengths.push_back(part.size());
        }
        // This formats the command into hiredis's output buffer, so the pointer arrays may go at
        // the end of each round. The first redisGetReply below sends the buffer.
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                   lengths.data()) != REDIS_OK) {
            fail();
            return false;
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* reply = nullptr;
        if (redisGetReply(context_, &reply) != REDIS_OK) {
            fail();
            return false;
        }
        // Replies arrive in the order of the commands, so callers may match them by index. After a
        // failure the vector holds only those read so far.
        replies.emplace_back(static_cast<redisReply*>(reply));
    }
    return true;
}

RedisLink::Reply RedisLink::script(const Script& script, const Command& arguments) {
    // The "0" is the number of keys: the scripts get everything as plain arguments.
    Command evalsha{"EVALSHA", script.sha1, "0"};
    evalsha.insert(evalsha.end(), arguments.begin(), arguments.end());
    std::lock_guard lock(mutex_);
    if (broken_) return nullptr;
    Reply reply = commandLocked(evalsha);
    if (!isError(reply, "NOSCRIPT")) return reply;
    // Only the first two parts differ between EVALSHA and EVAL, so the key count and arguments are
    // used again as they are.
    evalsha[0] = "EVAL";
    evalsha[1] = script.body;
    return commandLocked(evalsha);
}

bool RedisLink::subscribe(const std::string& channel, std::string& error) {
    std::lock_guard lock(mutex_);
    Reply reply = broken_ ? nullptr : commandLocked({"SUBSCRIBE", channel});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        error = context_ && context_->err ? context_->errstr : "subscription refused";
        fail();
        return false;
    }
    return true;
}

// The mutex stays held during the wait, so close() from another thread would block. Write to
// wakeFd and let the reader return first.
RedisLink::Read RedisLink::readMessage(std::string& payload, int wakeFd) {
    std::lock_guard lock(mutex_);
    if (broken_ || !context_) return Read::FAILED;
    for (;;) {
        void* raw = nullptr;
        // Replies already buffered are used up before polling: one read can bring several
        // messages, and poll() would not report those already taken from the socket.
        if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) {
            fail();
            return Read::FAILED;
        }
        if (raw) {
            Reply reply(static_cast<redisReply*>(raw));
            // ["message", channel, payload]; anything else is a confirmation to pass over.
            if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 3 &&
                reply->element[0]->type == REDIS_REPLY_STRING &&
                std::string(reply->element[0]->str, reply->element[0]->len) == "message" &&
                reply->element[2]->type == REDIS_REPLY_STRING) {
                payload.assign(reply->element[2]->str, reply->element[2]->len);
                return Read::MESSAGE;
            }
            continue;
        }
        pollfd fds[2] = {{context_->fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            fail();
            return Read::FAILED;
        }
        // A wake-up wins over data waiting on the socket. The descriptor is not drained here; that
        // is left to whoever wrote to it.
        if (fds[1].revents) return Read::WOKEN;
        if (redisBufferRead(context_) != REDIS_OK) {
            fail();
            return Read::FAILED;
        }
    }
}
