/*
 * Plays one side of the match protocol over the engine's WebSocket. Socket callbacks append texts
 * to a list; next() drains the main-thread queue until one is unread or the connection has ended,
 * then moves the read position on and parses the text into last_. nextReply() shortens that text
 * to a tag, and open() and join() are sequences of sends and expected tags. join() has to succeed
 * before the match requests are built, because they carry the token it stores.
 */
#include "tests/server/GameClient.h"

#include "tests/server/ServerFixture.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace servertest {

namespace {

// The game's request texts; the token, the client id and the room fill them in that order.
constexpr const char* QUICK_MATCH_FORMAT =
    R"({"authToken":"%s","clientId":"%s","an":"quick_match","criteria":{"namespace":"glyphspar","xp":%d}})";
constexpr const char* INVITE_MATCH_FORMAT =
    R"({"authToken":"%s","clientId":"%s","an":"invite_match","criteria":{"namespace":"glyphspar","xp":%d}})";
constexpr const char* JOIN_MATCH_FORMAT =
    R"({"authToken":"%s","clientId":"%s","an":"join_match","roomId":"%s"})";
// The last placeholder has no quotes because it takes ready-made JSON: "client-bo" and {"an":"tg"}
// give {"an":"m","to":"client-bo","p":{"an":"tg"}}.
constexpr const char* RELAY_FORMAT = R"({"an":"m","to":"%s","p":%s})";

// Formats twice: the first pass only measures, the second writes. The buffer has one extra
// character for the terminating null, which the resize removes; a 3-character result uses a buffer
// of 4. Arguments go through C varargs, so strings must be passed as c_str().
template <class... Args>
std::string format(const char* pattern, const Args&... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

}  // namespace

// "res" wins over "err" when both are strings. Other texts come back whole behind a prefix, so a
// failed comparison shows what arrived.
std::string replyOf(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsObject()) return "unparsed:" + text;
    if (document.HasMember("res") && document["res"].IsString())
        return std::string("res:") + document["res"].GetString();
    if (document.HasMember("err") && document["err"].IsString())
        return std::string("err:") + document["err"].GetString();
    return "other:" + text;
}

GameClient::GameClient(std::string clientId, GameUser user)
    : clientId_(std::move(clientId)), user_(std::move(user)) {}

bool GameClient::open(const std::string& url) {
    if (!socket_.init(*this, url)) return false;
    // The server speaks first, so nothing is sent until its authenticate text has been read.
    return nextReply() == "res:authenticate";
}

bool GameClient::join(const std::string& url, const std::string& secret) {
    if (!open(url)) return false;
    send(authMessage(secret));
    if (nextReply() != "res:auth_success") return false;
    // Copied out at once, since the next text handed out overwrites last_.
    token_ = last_["authToken"].GetString();
    return true;
}

std::string GameClient::authMessage(const std::string& secret) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("an");
    w.String("auth");
    w.Key("secretKey");
    w.String(secret.c_str());
    w.Key("clientId");
    w.String(clientId_.c_str());
    w.Key("user");
    w.StartObject();
    w.Key("userId");
    w.String(user_.userId.c_str());
    w.Key("name");
    w.String(user_.name.c_str());
    w.Key("iconURL");
    w.String(user_.iconURL.c_str());
    w.Key("messagingToken");
    w.String(user_.messagingToken.c_str());
    // The array fixes the member order. mp_ver is always 4 and doesn't come from the user.
    for (const auto& [key, value] : {std::pair<const char*, int>{"xp", user_.xp},
                                     {"wins", user_.wins},
                                     {"losses", user_.losses},
                                     {"newWords", user_.newWords},
                                     {"storyIndex", user_.storyIndex},
                                     {"icon", user_.icon},
                                     {"mp_ver", 4}}) {
        w.Key(key);
        w.Int(value);
    }
    w.EndObject();
    w.EndObject();
    return buffer.GetString();
}

std::string GameClient::quickMatchMessage(int xp) const {
    return format(QUICK_MATCH_FORMAT, token_.c_str(), clientId_.c_str(), xp);
}

std::string GameClient::inviteMatchMessage(int xp) const {
    return format(INVITE_MATCH_FORMAT, token_.c_str(), clientId_.c_str(), xp);
}

std::string GameClient::joinMatchMessage(const std::string& roomId) const {
    return format(JOIN_MATCH_FORMAT, token_.c_str(), clientId_.c_str(), roomId.c_str());
}

std::string GameClient::relayMessage(const std::string& to, const std::string& inGameMessage) {
    return format(RELAY_FORMAT, to.c_str(), inGameMessage.c_str());
}

std::string GameClient::next() {
    // Texts that arrived before the connection ended are still handed out; the second hasUnread()
    // covers an end with nothing left to read.
    if (!drainUntil([&] { return hasUnread() || ended(); }) || !hasUnread()) return "";
    const std::string& text = messages_[read_++];
    last_.Parse(text.c_str());
    return text;
}

std::string GameClient::nextReply() {
    const std::string text = next();
    return text.empty() ? "" : replyOf(text);
}

// Leaves unread texts in place, so next() can still return them afterwards.
bool GameClient::waitForEnd() {
    return drainUntil([&] { return ended(); });
}

}  // namespace servertest
