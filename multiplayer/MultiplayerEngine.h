// MultiplayerEngine: the game's only connection to the match server, one object for the process.
// Each request (a quick match, an invite room for a challenge, joining a room to accept one) opens
// its own WebSocket to "ws://" + the "match.host" setting, authenticates when the server asks,
// sends the request and turns every later reply into an event on the event bus. Besides answering
// the authentication and closing when a room ends, it leaves every reaction to the screens. It
// holds the match parameter map of the online match being made (filled from the room
// announcement, completed by the matching scene) and the last in-game message the other device
// relayed; screens read both right after the event that announces them.
//
// Promises:
// - At most one socket at a time: a request first closes the previous connection with notice, and
//   connect() while connected does nothing. isConnected() is true from connect() until a close.
// - Every end of a connection (close(), the server closing, a socket error, an "err" reply, a
//   room expired, the opponent left, an invitation declined) returns the client to idle: no
//   socket, game type 2, no token, room or invitee, an empty match parameter map. A close with
//   notice posts "EVENT_MP_ON_CLOSED" once, and only when a connection was there to close.
// - Requests and relays are written byte for byte as the server expects; texts from outside (the
//   token, the client id, the room id, the opponent's client id) are escaped, so they can never
//   add members or end the document. A relayed in-game message that is not one JSON value is
//   dropped.
// - A reply that is not a JSON object, has no known "res", or carries a member of the wrong type
//   where the reply needs it, changes nothing and posts nothing. Missing or wrongly typed details
//   of the opponent read as the empty text or 0 ("mp_ver" as 1).
// - The last in-game message is a copy of the "da" value as JSON text ("null" when missing): it
//   stays valid after later replies and closes, until the next "nm" replaces it.
// - Sends while not connected are dropped; nothing is queued.
//
// Thread rules: main thread only; the socket reports there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/net/WebSocket.h"
#include "rapidjson/fwd.h"

class MultiplayerEngine : public engine::WebSocket::Delegate {
public:
    // Request types, the value of getGameType().
    static constexpr int kQuickMatch = 2;
    static constexpr int kInviteRoom = 3;
    static constexpr int kJoinRoom = 4;
    // The multiplayer version of this client, sent at authentication.
    static constexpr int kMultiplayerVersion = 4;
    // The file in which a match server on this machine keeps its secret, in its data folder
    // (the setting "match.serverFolder", else the writable folder).
    static constexpr const char* kLocalSecretFile = "server_secret";

    // Created on first use; it lives until the process ends.
    static MultiplayerEngine* getInstance();
    // Ends the instance silently (no event); the next getInstance() makes a fresh one, reading the
    // client id again. Tests use it to start each case from nothing.
    static void destroyInstance();

    ~MultiplayerEngine() override;
    MultiplayerEngine(const MultiplayerEngine&) = delete;
    MultiplayerEngine& operator=(const MultiplayerEngine&) = delete;

    // false while connected; otherwise opens a new socket to the match host and returns true.
    bool connect();
    // false (after clearing) while idle; otherwise closes the socket, clears, and with notify
    // posts "EVENT_MP_ON_CLOSED"; true.
    bool close(bool notify);
    // Forgets the connection's state; the client id, the xp criterion and the last in-game
    // message stay.
    void clearVariables();

    // Each closes the previous connection with notice first, then connects.
    bool quickMatch(bool useXp);
    bool inviteForMatch(const std::string& opponentId);
    bool joinToMatch(const std::string& roomId);
    // Sends the request of the game type; the server has accepted the authentication.
    void handleAuthComplete();

    // Relays an in-game message (one JSON value as text) to the opponent of the match parameter
    // map's "game_opponent_client_id".
    void sendInGameMessage(const std::string& message);

    bool isConnected() const { return connected_; }
    // The request of the current connection: kQuickMatch, kInviteRoom or kJoinRoom.
    int getGameType() const { return gameType_; }
    engine::ValueMap& getMatchParameterMap() { return matchParameterMap_; }
    // The "da" of the last "nm" reply, as JSON text.
    const std::string& getLastInGameMessage() const { return lastInGameMessage_; }
    const std::string& getClientId() const { return clientId_; }
    // What the game asked to relay and to close (the notify flag of each close), oldest first,
    // whether or not a connection was there: the desktop game's log and the match screen's tests
    // read them.
    const std::vector<std::string>& getSentMessages() const { return sentMessages_; }
    const std::vector<bool>& getClosings() const { return closings_; }
    // Stands in for an "nm" reply's message: the desktop game and tests hand the match screen an
    // opponent's message without a server.
    void setLastInGameMessage(std::string message) { lastInGameMessage_ = std::move(message); }

    void onOpen(engine::WebSocket* ws) override;
    void onMessage(engine::WebSocket* ws, const std::string& text) override;
    void onClose(engine::WebSocket* ws) override;
    void onError(engine::WebSocket* ws, int errorCode) override;

private:
    MultiplayerEngine();

    void handleReply(engine::WebSocket* ws, const rapidjson::Value& reply);
    void sendAuthentication();
    void handleRoomConnected(const rapidjson::Value& room);
    void cacheOpponent(const rapidjson::Value& opponent, const std::string& opponentId);
    // Sends text on the current socket while connected.
    void send(const std::string& text);
    // A socket error, whether the socket reported it or could not even start.
    void fail(int errorCode);
    std::string clientSecret() const;

    static MultiplayerEngine* s_MultiplayerEngine;

    std::unique_ptr<engine::WebSocket> socket_;
    bool connected_ = false;
    bool useXpCriterion_ = true;
    int gameType_ = kQuickMatch;
    std::string authToken_;
    std::string clientId_;
    std::string roomToJoin_;
    std::string inviteeId_;
    engine::ValueMap matchParameterMap_;
    std::string lastInGameMessage_ = "null";
    std::vector<std::string> sentMessages_;
    std::vector<bool> closings_;
    // Counts connections, so a failure reported later for a connection already gone does nothing.
    std::uint64_t connection_ = 0;
};
