// GameClient: one player as the game's client speaks to the match server — the engine's own
// WebSocket, and the game's messages byte for byte: the "auth" object written compactly with its
// members in the game's order, the three requests and the relay from the game's format texts.
// Every text received is kept in order; next() hands them out one at a time.
//
// Thread rules: the test's thread, which drains the main-thread queue while it waits.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/net/WebSocket.h"

namespace servertest {

struct GameUser {
    std::string userId = "fb1001";
    std::string name = "Ann";
    std::string iconURL = "http://pictures.invalid/ann.jpg";
    std::string messagingToken = "token-ann";
    int xp = 120, wins = 3, losses = 1, newWords = 4, storyIndex = 2, icon = 5;
};

class GameClient : public engine::WebSocket::Delegate {
public:
    GameClient(std::string clientId, GameUser user = {});

    // Connects and waits for "authenticate"; false when it does not come.
    bool open(const std::string& url);
    // open(), then "auth" with the secret, and waits for "auth_success".
    bool join(const std::string& url, const std::string& secret);

    std::string authMessage(const std::string& secret) const;
    std::string quickMatchMessage(int xp) const;
    std::string inviteMatchMessage(int xp) const;
    std::string joinMatchMessage(const std::string& roomId) const;
    static std::string relayMessage(const std::string& to, const std::string& inGameMessage);

    void send(const std::string& text) { socket_.send(text); }
    void close() { socket_.close(); }

    // The next text received, waiting for it; empty when none comes in time.
    std::string next();
    // The "res" (or "err") of next(): "res:room_created", "err:bad_token", "" for none.
    std::string nextReply();
    // Whether any text arrived that next() has not handed out.
    bool hasUnread() const { return read_ < messages_.size(); }
    bool ended() const { return closed_ || error_ != 0; }
    bool waitForEnd();
    bool closedCleanly() const { return closed_; }

    const std::string& clientId() const { return clientId_; }
    const GameUser& user() const { return user_; }
    const std::string& token() const { return token_; }
    // The last text handed out, parsed.
    const rapidjson::Document& last() const { return last_; }

    void onOpen(engine::WebSocket*) override {}
    void onMessage(engine::WebSocket*, const std::string& text) override {
        messages_.push_back(text);
    }
    void onClose(engine::WebSocket*) override { closed_ = true; }
    void onError(engine::WebSocket*, int code) override { error_ = code; }

private:
    std::string clientId_;
    GameUser user_;
    engine::WebSocket socket_;
    std::vector<std::string> messages_;
    std::size_t read_ = 0;
    bool closed_ = false;
    int error_ = 0;
    std::string token_;
    rapidjson::Document last_;
};

// The "res" or "err" of a reply text, as nextReply() gives it.
std::string replyOf(const std::string& text);

}  // namespace servertest
