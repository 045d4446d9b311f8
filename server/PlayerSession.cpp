/*
 * Drives one WebSocket connection as a chain of callbacks that runs from the handshake to
 * finish(). read() loops over incoming messages, received() applies the limits in order of cost,
 * and handle() parses a message and passes it on by its "an" member. Outgoing text goes through
 * reply(), which queues it behind the single write in flight. Store and partner calls are posted
 * to the stream's executor, so the session's fields need no lock. An orderly close goes through
 * closeWith(), and finish() is the one place that gives back what start() and authentication
 * registered.
 */
#include "server/PlayerSession.h"

#include "server/RandomHex.h"
#include "server/Replies.h"
#include "server/ServerContext.h"
#include "server/ServerLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace websocket = boost::beast::websocket;
using boost::system::error_code;

namespace {

using Seconds = std::chrono::duration<double>;

// These limits count bytes of UTF-8, not characters: a 128-byte client id holds 128 ASCII letters
// but only 64 two-byte ones.
constexpr std::size_t MAX_CLIENT_ID_BYTES = 128;
constexpr std::size_t MAX_NAMESPACE_BYTES = 64;
constexpr std::size_t MAX_ROOM_ID_BYTES = 128;
constexpr std::size_t MAX_PUSH_TOKEN_BYTES = 1024;
constexpr std::size_t VALUE_MEMORY_BYTES = 16 * 1024;
constexpr std::size_t PARSE_MEMORY_BYTES = 2 * 1024;

// Turns a setting in seconds, fractions included, into the timers' unit: 0.5 becomes half a second
// of steady_clock ticks. What is finer than one tick is cut off.
std::chrono::steady_clock::duration span(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(seconds));
}

// Counts the deepest nesting of arrays and objects without parsing, so that a message nested
// deeper than the limit never reaches the parser's recursion.
int nestingDepth(const std::string& text) {
    // For {"a":[1,{"b":2}]} depth goes 1, 2, 3 and the result is 3. Brackets inside strings do not
    // count, and an escaped quote does not end its string. An unmatched closing bracket takes
    // depth below zero, but the parser stops at that bracket at the latest.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    // The explicit size keeps the copy independent of a terminating null.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The value must be an object, since FindMember asserts on anything else; callers check IsObject()
// first. The pointer lives only as long as the parsed document.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Accepts a string of 1 to maxBytes bytes. A missing, empty, too long or non-string member gives
// false and leaves out as it was, which lets a caller treat the member as optional.
bool textMember(const rapidjson::Value& object, const char* name, std::size_t maxBytes,
                std::string& out) {
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsString() || value->GetStringLength() == 0 ||
        value->GetStringLength() > maxBytes)
        return false;
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

// The player as the room announcement shows it: the "user" members of the "auth", with the
// authenticated client id as "clientId".
std::string playerJson(const rapidjson::Value& user, const std::string& clientId) {
    rapidjson::Document player(rapidjson::kObjectType);
    auto& allocator = player.GetAllocator();
    // Copies each member because AddMember takes over its arguments and the message is const. A
    // "clientId" inside "user" is skipped, so the result has just the authenticated one: user
    // {"name":"A","clientId":"x"} with client id b gives {"name":"A","clientId":"b"}.
    for (const auto& m : user.GetObject()) {
        if (std::string_view(m.name.GetString(), m.name.GetStringLength()) == "clientId") continue;
        player.AddMember(rapidjson::Value(m.name, allocator), rapidjson::Value(m.value, allocator),
                         allocator);
    }
    player.AddMember("clientId",
                     rapidjson::Value(clientId.c_str(),
                                      static_cast<rapidjson::SizeType>(clientId.size()), allocator),
                     allocator);
    return text(player);
}

}  // namespace

// The timers take the stream's executor, so their handlers run in line with its reads and writes
// and may touch the same fields.
PlayerSession::PlayerSession(boost::asio::ip::tcp::socket socket, std::string address,
                             ServerContext& context)
    : ws_(std::move(socket)),
      context_(context),
      address_(std::move(address)),
      pingTimer_(ws_.get_executor()),
      deadline_(ws_.get_executor()),
      rate_(context.settings.messagesPerSecond, context.settings.messageBurst) {}

PlayerSession::~PlayerSession() = default;

// The session must already be owned by a shared_ptr, because the registration and each handler
// take a reference from it. Those references keep the session alive while an operation is pending.
void PlayerSession::start(Request request) {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = span(context_.settings.closeGraceSeconds);
    // The stream's own idle timeout and pings are off because armPing() and ping() do that work
    // with their own intervals.
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(static_cast<std::size_t>(context_.settings.maxMessageBytes));
    ws_.auto_fragment(false);
    ws_.write_buffer_bytes(256);
    // Runs inside a pending read, so a pong is noticed only while read() keeps the loop going. It
    // captures plain this, since a shared_ptr stored in the session's own stream would keep the
    // session alive forever. While closing, deadline_ guards the closing handshake, and a late
    // pong must not cancel it.
    ws_.control_callback([this](websocket::frame_type kind, boost::beast::string_view) {
        if (kind != websocket::frame_type::pong || closing_) return;
        pingOutstanding_ = false;
        deadline_.cancel();
    });
    {
        // Registered before the handshake, so the session can be found while it is still greeting.
        // The counts rise here too, and finish() lowers connections again even when the handshake
        // fails.
        std::lock_guard lock(context_.sessionsMutex);
        context_.sessions[this] = weak_from_this();
    }
    context_.metrics.connections.fetch_add(1);
    context_.metrics.connectionsAccepted.fetch_add(1);
    ws_.async_accept(request, [self = shared_from_this()](const error_code& ec) {
        if (ec) {
            self->finish();
            return;
        }
        self->ws_.text(true);
        self->phase_ = Phase::AUTHENTICATING;
        {
            // goAway() does nothing during the greeting, so a stop from that time has to be caught
            // here. The mutex is held across closeWith(), which works because closeWith() only
            // starts asynchronous work; a direct call of finish() would lock the same mutex again.
            std::lock_guard lock(self->context_.sessionsMutex);
            if (self->context_.stopping) {
                self->closeWith(websocket::close_code::going_away, "server stopping");
                self->read();
                return;
            }
        }
        self->reply(replies::AUTHENTICATE);
        // Until authentication pingTimer_ serves as the authentication timeout; handleAuth()
        // cancels it and armPing() then reuses it. Failed attempts do not extend it.
        self->pingTimer_.expires_after(span(self->context_.settings.authTimeoutSeconds));
        self->pingTimer_.async_wait([self](const error_code& ec) {
            // Cancelling cannot recall a handler that is already queued without an error, so the
            // phase is checked as well.
            if (ec || self->phase_ == Phase::AUTHENTICATED || self->closing_) return;
            self->context_.metrics.drop(ServerMetrics::AUTH_TIMEOUT);
            ServerLog::write("limit",
                             {{"limit", std::string("auth_timeout")}, {"address", self->address_}});
            self->closeWith(websocket::close_code::policy_error, "authentication timeout");
        });
        self->read();
    });
}

void PlayerSession::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](const error_code& ec, std::size_t) {
        if (ec) {
            // The stream itself sends the 1009 close for a message over read_message_max; only the
            // count and the log line are left to do.
            if (ec == websocket::error::message_too_big) {
                self->context_.metrics.drop(ServerMetrics::TOO_BIG);
                ServerLog::write(
                    "limit", {{"limit", std::string("message_size")}, {"address", self->address_}});
            }
            self->finish();
            return;
        }
        // A read that completed just before finish() still arrives here. finish() has set
        // closing_, so received() drops the message, and finished_ then ends the loop. While
        // merely closing, the loop goes on.
        self->received();
        if (!self->finished_) self->read();
    });
}

// Checks go from cheap to costly, and the parse comes last. Each check that fails here closes the
// connection, whereas a malformed message that gets as far as handle() is answered with an "err"
// and the connection stays open.
void PlayerSession::received() {
    const std::string message = boost::beast::buffers_to_string(buffer_.data());
    // Most players sit idle between messages: the buffer is not kept for the next one.
    buffer_.consume(buffer_.size());
    buffer_.shrink_to_fit();
    if (closing_) return;
    if (!ws_.got_text()) {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        closeWith(websocket::close_code::unknown_data, "text messages only");
        return;
    }
    // Every text message takes from the bucket, whether it is a relay, a request or malformed,
    // because its kind is not known yet.
    if (!rate_.take()) {
        context_.metrics.drop(ServerMetrics::RATE_LIMIT);
        ServerLog::write("limit", {{"limit", std::string("message_rate")}, {"address", address_}});
        closeWith(websocket::close_code::policy_error, "message rate");
        return;
    }
    // A depth equal to the limit passes: with a limit of 8, depth 8 is parsed and depth 9 closes
    // the connection.
    if (nestingDepth(message) > context_.settings.maxJsonDepth) {
        context_.metrics.drop(ServerMetrics::TOO_DEEP);
        ServerLog::write("limit", {{"limit", std::string("json_depth")}, {"address", address_}});
        closeWith(websocket::close_code::policy_error, "nesting too deep");
        return;
    }
    handle(message);
}

void PlayerSession::handle(const std::string& message) {
    // A message is small: its parse lives on the stack instead of a fresh heap chunk each time.
    char valueMemory[VALUE_MEMORY_BYTES];
    char parseMemory[PARSE_MEMORY_BYTES];
    // The allocators take heap chunks once these buffers are full, so the sizes affect speed and
    // do not limit a message. Together the buffers use 18432 bytes of the calling thread's stack.
    // Values parsed here end with this call, so a handler must copy what it keeps.
    rapidjson::MemoryPoolAllocator<> values(valueMemory, sizeof valueMemory);
    rapidjson::MemoryPoolAllocator<> parse(parseMemory, sizeof parseMemory);
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>,
                               rapidjson::MemoryPoolAllocator<>>
        document(&values, sizeof parseMemory, &parse);
    document.Parse(message.c_str(), message.size());
    std::string kind;
    // The order matters: textMember() may look for "an" only once the document is known to be an
    // object.
    if (document.HasParseError() || !document.IsObject() ||
        !textMember(document, "an", MAX_NAMESPACE_BYTES, kind)) {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        error("bad_request");
        return;
    }
    if (kind == "auth") {
        handleAuth(document);
    } else if (kind == "m") {
        handleRelay(document);
    } else if (kind == "quick_match" || kind == "invite_match" || kind == "join_match") {
        handleRequest(kind, document);
    } else {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        error("unknown_request");
    }
}

// A failed attempt leaves the phase unchanged, so the player may try again on the same connection
// until the timeout or until the address is blocked. Only a wrong or missing secret counts against
// the address; a bad client id or "user" does not.
void PlayerSession::handleAuth(const rapidjson::Value& message) {
    if (phase_ == Phase::AUTHENTICATED) {
        error("already_authenticated");
        return;
    }
    // Checked before the secret, so a blocked address is refused even with the right one.
    if (context_.limits.authBlocked(address_)) {
        context_.metrics.drop(ServerMetrics::AUTH_RATE_LIMIT);
        ServerLog::write("limit", {{"limit", std::string("auth_failures")}, {"address", address_}});
        closeWith(websocket::close_code::policy_error, "too many failed authentications");
        return;
    }
    const rapidjson::Value* secret = member(message, "secretKey");
    if (!secret || !secret->IsString() ||
        !context_.secret.matches(std::string(secret->GetString(), secret->GetStringLength()))) {
        context_.metrics.authFailures.fetch_add(1);
        context_.limits.authFailed(address_);
        ServerLog::write("auth_failure",
                         {{"address", address_}, {"reason", std::string("secret")}});
        error("auth_failed");
        return;
    }
    std::string clientId;
    const rapidjson::Value* user = member(message, "user");
    if (!textMember(message, "clientId", MAX_CLIENT_ID_BYTES, clientId) || !user ||
        !user->IsObject()) {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        error("bad_request");
        return;
    }
    std::string pushToken;
    // The result is ignored because the token is optional: when it is missing or over 1024 bytes,
    // pushToken stays empty.
    textMember(*user, "messagingToken", MAX_PUSH_TOKEN_BYTES, pushToken);
    // clientId_ is set first because playerJson() reads it on the next line. The phase changes in
    // the same handler as bind(), so a later finish() calls leave() for a connection that was
    // bound.
    clientId_ = std::move(clientId);
    playerJson_ = playerJson(*user, clientId_);
    token_ = RandomHex::make();
    phase_ = Phase::AUTHENTICATED;
    pingTimer_.cancel();
    context_.metrics.authSuccesses.fetch_add(1);
    context_.store.bind(clientId_, shared_from_this(), pushToken);
    // The token goes into the JSON unescaped, so it must hold no quote, backslash or control
    // character.
    reply(R"({"res":"auth_success","authToken":")" + token_ + "\"}");
    armPing();
}

// Checks the phase, then token and client id, then the pending flag, and only then the request's
// own members. A refusal at any of these steps leaves requested_ unset, so a corrected request can
// follow.
void PlayerSession::handleRequest(const std::string& kind, const rapidjson::Value& message) {
    if (phase_ != Phase::AUTHENTICATED) {
        context_.metrics.drop(ServerMetrics::BAD_TOKEN);
        error("not_authenticated");
        return;
    }
    const rapidjson::Value* token = member(message, "authToken");
    const rapidjson::Value* clientId = member(message, "clientId");
    // The type checks stand before the comparisons because GetString() is valid only on a string.
    // The constant-time comparison keeps its duration from telling how much of the token matched.
    if (!token || !token->IsString() || !clientId || !clientId->IsString() ||
        !RandomHex::equalInConstantTime(std::string(token->GetString(), token->GetStringLength()),
                                        token_) ||
        std::string_view(clientId->GetString(), clientId->GetStringLength()) != clientId_) {
        context_.metrics.drop(ServerMetrics::BAD_TOKEN);
        error("bad_token");
        return;
    }
    // The flag is never cleared, so a connection gets one accepted request in its life, even after
    // its room has ended.
    if (requested_) {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        error("request_pending");
        return;
    }
    MatchStore::Player player{clientId_, playerJson_, shared_from_this()};
    if (kind == "join_match") {
        std::string roomId;
        if (!textMember(message, "roomId", MAX_ROOM_ID_BYTES, roomId)) {
            context_.metrics.drop(ServerMetrics::BAD_REQUEST);
            error("bad_request");
            return;
        }
        requested_ = true;
        context_.store.joinMatch(std::move(player), roomId);
        return;
    }
    const rapidjson::Value* criteria = member(message, "criteria");
    std::string nameSpace;
    // xp stays null unless criteria is an object, since member() may not be called on anything
    // else.
    const rapidjson::Value* xp =
        criteria && criteria->IsObject() ? member(*criteria, "xp") : nullptr;
    // xp must be a whole number from 0 to 2147483647; 3.0 is refused because it parses as a
    // double. An invite needs valid criteria too, although only quickMatch() receives them.
    if (!criteria || !criteria->IsObject() ||
        !textMember(*criteria, "namespace", MAX_NAMESPACE_BYTES, nameSpace) || !xp ||
        !xp->IsInt() || xp->GetInt() < 0) {
        context_.metrics.drop(ServerMetrics::BAD_REQUEST);
        error("bad_request");
        return;
    }
    requested_ = true;
    if (kind == "quick_match")
        context_.store.quickMatch(std::move(player), nameSpace, xp->GetInt());
    else
        context_.store.inviteMatch(std::move(player));
}

// Dropped relays are only counted and get no "err", so a player still sending after its room ended
// causes no replies.
void PlayerSession::handleRelay(const rapidjson::Value& message) {
    const rapidjson::Value* to = member(message, "to");
    const rapidjson::Value* payload = member(message, "p");
    // The lock keeps the partner's session alive until deliver() has been called. partner_ itself
    // is weak, so two players in a room do not keep each other alive.
    std::shared_ptr<PlayerChannel> partner = partner_.lock();
    if (phase_ != Phase::AUTHENTICATED || !partner) {
        context_.metrics.drop(ServerMetrics::NO_ROOM);
        return;
    }
    if (!to || !to->IsString() ||
        std::string_view(to->GetString(), to->GetStringLength()) != partnerClientId_ || !payload) {
        context_.metrics.drop(ServerMetrics::FORGED_TO);
        return;
    }
    // Relaxed order is enough for a counter that no other data depends on.
    context_.metrics.relays.fetch_add(1, std::memory_order_relaxed);
    // The payload is written anew from its parsed form, so spacing is lost: "p": {"x": 1} arrives
    // as {"res":"nm","da":{"x":1}}.
    partner->deliver(R"({"res":"nm","da":)" + text(*payload) + "}");
}

// Called from other threads, such as the partner's, so it only posts. The captured reference keeps
// the session alive until the text is queued.
void PlayerSession::deliver(std::string text) {
    boost::asio::post(ws_.get_executor(),
                      [self = shared_from_this(), text = std::move(text)]() mutable {
                          self->reply(std::move(text));
                      });
}

void PlayerSession::roomConnected(std::string announcement, std::weak_ptr<PlayerChannel> partner,
                                  std::string partnerClientId) {
    // Partner and announcement are handled in one posted step, so a relay sent in answer to the
    // announcement already finds its partner.
    boost::asio::post(
        ws_.get_executor(),
        [self = shared_from_this(), announcement = std::move(announcement),
         partner = std::move(partner), partnerClientId = std::move(partnerClientId)]() mutable {
            self->partner_ = std::move(partner);
            self->partnerClientId_ = std::move(partnerClientId);
            self->reply(std::move(announcement));
        });
}

void PlayerSession::roomEnded(std::string reply) {
    // Forgetting the partner makes later relays count as NO_ROOM. The connection itself stays
    // open.
    boost::asio::post(ws_.get_executor(),
                      [self = shared_from_this(), reply = std::move(reply)]() mutable {
                          self->partner_.reset();
                          self->partnerClientId_.clear();
                          self->reply(std::move(reply));
                      });
}

void PlayerSession::replaced() {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
        self->closeWith(websocket::close_code::normal, "replaced by a newer connection");
    });
}

void PlayerSession::goAway() {
    boost::asio::post(ws_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::GREETING) return;  // the handshake's end sees the stop
        self->closeWith(websocket::close_code::going_away, "server stopping");
    });
}

// The code is placed in the JSON unescaped, so pass plain literals only.
void PlayerSession::error(const char* code) {
    reply(std::string(R"({"err":")") + code + "\"}");
}

// Must run on the session's executor. The limit covers waiting texts and not the one being
// written: with a limit of 3, one is in flight, three wait, and the fifth closes the connection.
// Once closing has begun, texts are dropped silently.
void PlayerSession::reply(std::string text) {
    if (closing_ || finished_) return;
    if (queue_.size() >= static_cast<std::size_t>(context_.settings.maxQueuedMessages)) {
        context_.metrics.drop(ServerMetrics::QUEUE_FULL);
        ServerLog::write("limit", {{"limit", std::string("queue")}, {"address", address_}});
        closeWith(websocket::close_code::policy_error, "not reading");
        return;
    }
    queue_.push_back(std::move(text));
    if (!writing_) writeNext();
}

// Needs a non-empty queue and no write in progress, as the stream allows one asynchronous write at
// a time. The text moves to inFlight_ because the buffer only points at it and it must stay
// unchanged until the handler runs.
void PlayerSession::writeNext() {
    writing_ = true;
    inFlight_ = std::move(queue_.front());
    queue_.erase(queue_.begin());
    ws_.async_write(boost::asio::buffer(inFlight_),
                    [self = shared_from_this()](const error_code& ec, std::size_t) {
                        self->writing_ = false;
                        // Assigning a new string gives the memory back, which clear() would not.
                        self->inFlight_ = std::string();
                        if (ec) {
                            self->finish();
                            return;
                        }
                        // closeWith() found a write in progress and left the close to this
                        // handler, so the message under way goes out whole. Texts still waiting
                        // are discarded.
                        if (self->closing_) {
                            self->queue_.clear();
                            self->ws_.async_close(self->closeReason_,
                                                  [self](const error_code&) { self->finish(); });
                        } else if (!self->queue_.empty()) {
                            self->writeNext();
                        }
                    });
}

// The first reason wins; later calls do nothing. The reason text must fit the 123 bytes that a
// close frame leaves beside its code. Setting closing_ also stops replies, message handling and
// the reaction to pongs.
void PlayerSession::closeWith(websocket::close_code code, const char* reason) {
    if (closing_ || finished_) return;
    closing_ = true;
    closeReason_ = websocket::close_reason(code, reason);
    pingTimer_.cancel();
    // A peer that does not read never lets the closing handshake finish: the socket goes anyway.
    deadline_.expires_after(span(context_.settings.closeGraceSeconds));
    // Setting the new expiry cancels a pong wait on the same timer. If that wait's handler is
    // already queued, it sees closing_ and returns.
    deadline_.async_wait([self = shared_from_this()](const error_code& ec) {
        if (!ec) self->finish();
    });
    if (!writing_) {
        queue_.clear();
        ws_.async_close(closeReason_,
                        [self = shared_from_this()](const error_code&) { self->finish(); });
    }
}

// Re-arms itself after each tick until the session closes, so the first ping goes out one full
// interval after authentication.
void PlayerSession::armPing() {
    pingTimer_.expires_after(span(context_.settings.pingIntervalSeconds));
    pingTimer_.async_wait([self = shared_from_this()](const error_code& ec) {
        if (ec || self->closing_ || self->finished_) return;
        self->ping();
        self->armPing();
    });
}

void PlayerSession::ping() {
    // An unanswered ping is not repeated and its deadline is not moved. With an interval of 20 s
    // and a wait of 30 s, a ping at 20 s makes the tick at 40 s do nothing, and the deadline falls
    // at 50 s.
    if (pingOutstanding_) return;
    pingOutstanding_ = true;
    ws_.async_ping({}, [self = shared_from_this()](const error_code& ec) {
        if (ec) self->finish();
    });
    deadline_.expires_after(span(context_.settings.pongWaitSeconds));
    deadline_.async_wait([self = shared_from_this()](const error_code& ec) {
        // A pong may arrive when this handler is already queued; pingOutstanding_ is then false
        // and the session lives on.
        if (ec || self->closing_ || self->finished_ || !self->pingOutstanding_) return;
        self->context_.metrics.drop(ServerMetrics::PONG_TIMEOUT);
        ServerLog::write("limit",
                         {{"limit", std::string("pong_timeout")}, {"address", self->address_}});
        // A silent peer would not answer a closing handshake either, so the socket is closed at
        // once.
        self->finish();
    });
}

// Several handlers can end up here for one connection, and finished_ lets only the first do the
// work. Closing the socket makes pending operations fail; their handlers call this again, return
// early and release their references to the session.
void PlayerSession::finish() {
    if (finished_) return;
    finished_ = true;
    closing_ = true;
    pingTimer_.cancel();
    deadline_.cancel();
    error_code ignored;
    ws_.next_layer().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
    // Only an authenticated session was bound. Passing this lets the store tell the connection
    // from a newer one with the same client id.
    if (phase_ == Phase::AUTHENTICATED) context_.store.leave(clientId_, this);
    partner_.reset();
    context_.limits.closeConnection(address_);
    context_.metrics.connections.fetch_sub(1);
    // Taken only after leave() has returned, so the store is not called with this mutex held.
    std::lock_guard lock(context_.sessionsMutex);
    context_.sessions.erase(this);
}
