/*
 * Runs a player's single web socket connection to the match server and turns the server's replies
 * into custom events for the rest of the game. A request closes what was open, stores its kind and
 * connects; from then on the server leads: it asks for authentication, answers with a token, and
 * only then is the stored request sent. Room details collect in matchParameterMap_, which
 * listeners rely on and which closing wipes. Socket callbacks count only when they come from the
 * current socket, so a late one from a replaced connection changes nothing.
 */
#include "multiplayer/MultiplayerEngine.h"

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/MatchKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/Url.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "social/SocialHelper.h"

namespace {

constexpr const char* kScheme = "ws://";
constexpr const char* kNamespace = "glyphspar";
constexpr const char* kDisconnectReport = "mp_disconnect";
constexpr const char* kOpponentLeftBody = R"({"event":"opponent_left"})";
// "invited" of a room announcement for a random quick match.
constexpr const char* kQuickMatchRoom = "0";
// Stands in for the opponent's "mp_ver" when the room announcement has none or it is not a whole
// number.
constexpr int kMissingMultiplayerVersion = 1;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string text(const rapidjson::StringBuffer& buffer) {
    return {buffer.GetString(), buffer.GetSize()};
}

// The member of an object, or null when it is missing.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // FindMember works only on a JSON object, so callers check IsObject() before they pass a value
    // here.
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A text member; the empty text when it is missing or not a text.
std::string textOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsString()) return "";
    return {value->GetString(), value->GetStringLength()};
}

// A whole-number member that fits an int; fallback when it is missing or anything else.
int intOf(const rapidjson::Value& object, const char* name, int fallback = 0) {
    // IsInt() refuses 7.0, "7" and 3000000000 alike, so each of these gives the fallback and not a
    // converted or cut number.
    const rapidjson::Value* value = member(object, name);
    return value && value->IsInt() ? value->GetInt() : fallback;
}

std::string userText(const char* key) {
    return engine::valueForKey(VGame::getInstance()->getUserData(), key).asString();
}

int userInt(const char* key) {
    return engine::valueForKey(VGame::getInstance()->getUserData(), key).asInt();
}

// The picture addresses the downloader may be given: the web's own, never a local file.
bool isWebAddress(const std::string& address) {
    const auto url = engine::Url::parse(address);
    return url && (url->scheme == "http" || url->scheme == "https");
}

// Cuts blanks and line ends from both ends: in "  ab\n" begin is 2 and the last kept index 3, so 3
// - 2 + 1 = 2 characters remain. A text of blanks alone must return early, because substr throws
// when its start is npos.
std::string trimmed(const std::string& value) {
    const auto begin = value.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return value.substr(begin, value.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

// Null until the first getInstance() and again after destroyInstance(); the callback posted by
// connect() reads it directly for that reason.
MultiplayerEngine* MultiplayerEngine::s_MultiplayerEngine = nullptr;

MultiplayerEngine* MultiplayerEngine::getInstance() {
    if (!s_MultiplayerEngine) s_MultiplayerEngine = new MultiplayerEngine();
    return s_MultiplayerEngine;
}

void MultiplayerEngine::destroyInstance() {
    delete s_MultiplayerEngine;
    s_MultiplayerEngine = nullptr;
}

// The client id is made once and stored, so later runs on this device present the same one.
// handleRoomConnected() needs it to find out which of the two players is this device.
MultiplayerEngine::MultiplayerEngine() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    clientId_ = store->getStringForKey(keys::CLIENT_ID);
    if (clientId_.empty()) {
        clientId_ = PCGetUUID();
        store->setStringForKey(keys::CLIENT_ID, clientId_);
        VGame::getInstance()->scheduleUserDefaultFlush();
    }
}

MultiplayerEngine::~MultiplayerEngine() = default;

// Returns false only when a connection is already held or being opened. True means the attempt has
// begun, not that it worked: failure arrives later through fail(), which sends the error event.
bool MultiplayerEngine::connect() {
    if (connected_) return false;
    // Raised before the socket has opened, so it means "a connection is wanted"; a second
    // connect() during the opening is refused.
    connected_ = true;
    // Numbers the attempts so that the failure posted below can tell whether its own attempt is
    // still the current one.
    ++connection_;
    socket_ = std::make_unique<engine::WebSocket>();
    const std::string host = engine::Settings::getInstance().getString(
        settingkeys::MATCH_HOST, settingkeys::MATCH_HOST_DEFAULT);
    if (!socket_->init(*this, kScheme + host)) {
        // An unusable host setting fails the way an unreachable server does, on a later turn of
        // the main loop, so the caller sees the same order of events either way.
        engine::MainThreadQueue::getInstance().post([connection = connection_] {
            // Reading the pointer, not getInstance(), keeps a destroyed engine from being created
            // again. The number drops an outdated failure: if attempt 3 fails and the caller has
            // moved on to attempt 4 before the queue runs, 3 differs from 4 and nothing happens.
            MultiplayerEngine* self = s_MultiplayerEngine;
            if (self && self->connection_ == connection && self->connected_)
                self->fail(engine::WebSocket::CONNECTION_FAILED);
        });
    }
    return true;
}

// Ends the connection and wipes the request. The return value tells whether there was a
// connection; without one the state is still cleared, but no closed event goes out even when
// notify is true.
bool MultiplayerEngine::close(bool notify) {
    closings_.push_back(notify);
    if (!connected_) {
        clearVariables();
        return false;
    }
    connected_ = false;
    if (socket_) socket_->close();
    clearVariables();
    // Sent last, when the state is already cleared, so nothing a listener sets up from here is
    // wiped by this call.
    if (notify) VGame::getInstance()->sendCustomEvent(events::EVENT_MP_ON_CLOSED);
    return true;
}

// Forgets everything that belongs to one request. The client id, the XP choice, the connection
// number and the last in-game message are left as they are.
void MultiplayerEngine::clearVariables() {
    socket_.reset();
    connected_ = false;
    gameType_ = kQuickMatch;
    authToken_.clear();
    roomToJoin_.clear();
    inviteeId_.clear();
    matchParameterMap_.clear();
}

// Closing first is what lets connect() pass its guard. The game type has to be set after close(),
// which resets it, while the XP choice survives closing and may be set before.
bool MultiplayerEngine::quickMatch(bool useXp) {
    useXpCriterion_ = useXp;
    close(true);
    gameType_ = kQuickMatch;
    return connect();
}

bool MultiplayerEngine::inviteForMatch(const std::string& opponentId) {
    close(true);
    inviteeId_ = opponentId;
    gameType_ = kInviteRoom;
    return connect();
}

// The room id must be stored after close(), which clears it; it is sent only once the server has
// accepted the authentication.
bool MultiplayerEngine::joinToMatch(const std::string& roomId) {
    close(true);
    roomToJoin_ = roomId;
    gameType_ = kJoinRoom;
    return connect();
}

// Sends the request stored before connecting. The text is joined from pieces: start leaves its
// object open, criteria closes both itself and the whole, and the join branch adds its own brace.
// A quick match without the XP choice ends in "xp":0}}.
void MultiplayerEngine::handleAuthComplete() {
    const std::string start = R"({"authToken":)" + JsonText::quoted(authToken_) +
                              R"(,"clientId":)" + JsonText::quoted(clientId_);
    const int xp = useXpCriterion_ ? userInt(keys::USER_XP) : 0;
    const std::string criteria = R"(,"criteria":{"namespace":")" + std::string(kNamespace) +
                                 R"(","xp":)" + std::to_string(xp) + "}}";
    switch (gameType_) {
        case kQuickMatch:
            send(start + R"(,"an":"quick_match")" + criteria);
            break;
        case kInviteRoom:
            send(start + R"(,"an":"invite_match")" + criteria);
            break;
        case kJoinRoom:
            send(start + R"(,"an":"join_match","roomId":)" + JsonText::quoted(roomToJoin_) + "}");
            break;
        default:
            break;
    }
}

// The message is placed unquoted as the value of "p", so it must be complete JSON or it would
// break the whole envelope. With {"a":1} for client c2 the result is
// {"an":"m","to":"c2","p":{"a":1}}. A refused message is still recorded in sentMessages_.
void MultiplayerEngine::sendInGameMessage(const std::string& message) {
    sentMessages_.push_back(message);
    rapidjson::Document check;
    check.Parse(message.c_str(), message.size());
    if (check.HasParseError()) {
        engine::log("MultiplayerEngine: an in-game message that is not JSON was not sent");
        return;
    }
    // The address comes from the room announcement, so a message makes sense only after
    // handleRoomConnected() has filled the map.
    const std::string to =
        engine::valueForKey(matchParameterMap_, matchkeys::GAME_OPPONENT_CLIENT_ID).asString();
    send(R"({"an":"m","to":)" + JsonText::quoted(to) + R"(,"p":)" + message + "}");
}

// Without a connection the text is dropped: nothing is queued for a later one.
void MultiplayerEngine::send(const std::string& text) {
    if (connected_ && socket_) socket_->send(text);
}

void MultiplayerEngine::onOpen(engine::WebSocket* ws) {
    if (ws == socket_.get()) connected_ = true;
}

void MultiplayerEngine::onMessage(engine::WebSocket* ws, const std::string& text) {
    if (ws != socket_.get()) return;
    rapidjson::Document reply;
    reply.Parse(text.c_str(), text.size());
    // Anything but a JSON object is ignored and the connection stays open; member() depends on
    // this check.
    if (reply.HasParseError() || !reply.IsObject()) return;
    handleReply(ws, reply);
}

void MultiplayerEngine::onClose(engine::WebSocket* ws) {
    if (ws == socket_.get()) close(true);
}

void MultiplayerEngine::onError(engine::WebSocket* ws, int errorCode) {
    if (ws == socket_.get()) fail(errorCode);
}

// The reporting order is error event first, closed event second. connected_ stays true until the
// close, and that is what makes close() send its event, unless a listener has closed in between.
void MultiplayerEngine::fail(int errorCode) {
    PCTrackEvent(kDisconnectReport,
                 ("{\"event\":\"error" + std::to_string(errorCode) + "\"}").c_str());
    // The socket has ended: it is released here, and the close below finds none to close.
    socket_.reset();
    VGame::getInstance()->sendCustomEvent(events::EVENT_MP_ERROR_RESPONSE);
    close(true);
}

// Acts on the text in "res"; an unknown kind is ignored. A reply without "res" closes the
// connection if it has "err" and is otherwise skipped.
void MultiplayerEngine::handleReply(engine::WebSocket* ws, const rapidjson::Value& reply) {
    const rapidjson::Value* res = member(reply, "res");
    if (!res) {
        if (member(reply, "err")) close(true);
        return;
    }
    if (!res->IsString()) return;
    const std::string kind(res->GetString(), res->GetStringLength());
    VGame* game = VGame::getInstance();
    if (kind == "authenticate") {
        sendAuthentication();
    } else if (kind == "auth_success") {
        // A token of another type stops the login here, while a missing one goes on as an empty
        // text.
        const rapidjson::Value* token = member(reply, "authToken");
        if (token && !token->IsString()) return;
        authToken_ = textOf(reply, "authToken");
        handleAuthComplete();
    } else if (kind == "room_created") {
        game->sendCustomEvent(events::EVENT_MP_WAITING_ON_OPPONENT);
    } else if (kind == "room_expired") {
        // Closes silently and before the event, so listeners hear only the specific reason and a
        // request they start from it is not closed again.
        close(false);
        game->sendCustomEvent(events::EVENT_MP_ROOM_EXPIRED);
    } else if (kind == "opponent_left") {
        // Unlike the other endings, the event comes before the close, so the opponent's details
        // are still in matchParameterMap_ while listeners run.
        game->sendCustomEvent(events::EVENT_MP_OPPONENT_LEFT);
        // A listener may have closed already, or even started the next request.
        if (ws == socket_.get()) close(false);
        PCTrackEvent(kDisconnectReport, kOpponentLeftBody);
    } else if (kind == "invite_declined") {
        close(false);
        game->sendCustomEvent(events::EVENT_MP_INVITE_DECLINED);
    } else if (kind == "invite_room_created") {
        const rapidjson::Value* roomId = member(reply, "roomId");
        if (roomId && !roomId->IsString()) return;
        // These entries describe the waiting room only; handleRoomConnected() clears the map and
        // fills it anew when the opponent arrives.
        matchParameterMap_[matchkeys::GAME_TYPE] = kInviteRoom;
        matchParameterMap_[matchkeys::GAME_ROOM_ID] = textOf(reply, "roomId");
        matchParameterMap_[matchkeys::GAME_CREATOR] = true;
        game->sendCustomEvent(events::EVENT_MP_INVITE_ROOM_CREATED);
    } else if (kind == "room_connected") {
        const rapidjson::Value* room = member(reply, "room");
        if (!room || !room->IsObject()) return;
        const rapidjson::Value* p1 = member(*room, "p1");
        const rapidjson::Value* p2 = member(*room, "p2");
        // handleRoomConnected() reads both players with [], which requires that they exist, so a
        // broken announcement has to stop here.
        if (!p1 || !p1->IsObject() || !p2 || !p2->IsObject()) return;
        handleRoomConnected(*room);
    } else if (kind == "nm") {
        // The payload is written back to text, and a missing "da" becomes the text null. The event
        // carries no data, so lastInGameMessage_ must be set before it is sent, and the next
        // message overwrites it.
        const rapidjson::Value* data = member(reply, "da");
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        if (data) {
            data->Accept(writer);
        } else {
            writer.Null();
        }
        lastInGameMessage_ = text(buffer);
        game->sendCustomEvent(events::EVENT_MP_NEW_IN_GAME_MESSAGE);
    }
}

// Answers the server's request with the client's identity and the player's current figures, read
// anew for each connection. The writer escapes names and other free text, and needs exactly one
// value after each key.
void MultiplayerEngine::sendAuthentication() {
    VGame* game = VGame::getInstance();
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    const auto string = [&w](const std::string& value) {
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    w.Key("an");
    w.String("auth");
    w.Key("secretKey");
    string(clientSecret());
    w.Key("clientId");
    string(clientId_);
    w.Key("user");
    w.StartObject();
    w.Key("userId");
    string(userText(keys::USER_ID));
    w.Key("name");
    string(userText(keys::USER_NAME));
    w.Key("iconURL");
    string(userText(keys::ICON_URL));
    w.Key("messagingToken");
    string(PCGetMessagingToken());
    w.Key("xp");
    w.Int(userInt(keys::USER_XP));
    w.Key("wins");
    w.Int(userInt(keys::USER_WINS));
    w.Key("losses");
    w.Int(userInt(keys::USER_LOSSES));
    w.Key("newWords");
    w.Int(game->getNewWordsCount(false));
    w.Key("storyIndex");
    w.Int(game->getCurrentLevelIndex());
    w.Key("icon");
    w.Int(game->getSelectedAvatar());
    w.Key("mp_ver");
    w.Int(kMultiplayerVersion);
    // Closes "user"; the next call closes the whole message.
    w.EndObject();
    w.EndObject();
    send(text(buffer));
}

// A configured secret wins. Otherwise the file is looked for in the server folder, or in the
// writable path when no folder is set; if it cannot be read, that is logged and the login still
// goes on.
std::string MultiplayerEngine::clientSecret() const {
    const std::string configured =
        engine::Settings::getInstance().getString(settingkeys::MATCH_SECRET);
    if (!configured.empty()) return configured;
    // Read on every authentication: the local server may have been started after the game.
    std::string stored;
    auto* files = engine::FileUtils::getInstance();
    std::string folder =
        engine::Settings::getInstance().getString(settingkeys::MATCH_SERVER_FOLDER);
    if (folder.empty()) folder = files->getWritablePath();
    // The file name is appended directly, so a folder set as /srv has to become /srv/ first.
    if (!folder.ends_with('/')) folder.push_back('/');
    if (!files->readFile(folder + kLocalSecretFile, stored)) {
        engine::log("MultiplayerEngine: no client secret: set %s or start a local match server",
                    settingkeys::MATCH_SECRET);
    }
    // Text files often end in a line break, which would otherwise become part of the secret.
    return trimmed(stored);
}

void MultiplayerEngine::handleRoomConnected(const rapidjson::Value& room) {
    const rapidjson::Value& p1 = room["p1"];
    const rapidjson::Value& p2 = room["p2"];
    // The server makes the room's creator p1; the connection's own client id tells this device
    // apart even from another device of the same player.
    const bool creator = !clientId_.empty() && textOf(p1, "clientId") == clientId_;
    // When p1 does not carry this client id, this device is taken to be p2 and p1 is the opponent.
    const rapidjson::Value& opponent = creator ? p2 : p1;
    const std::string opponentId = textOf(opponent, "userId");
    const std::string opponentName = textOf(opponent, "name");

    matchParameterMap_.clear();
    // Only the text "0" means a quick match. A missing "invited", or the number 0, reads as an
    // empty text and counts as an invitation.
    matchParameterMap_[matchkeys::GAME_TYPE] =
        textOf(room, "invited") == kQuickMatchRoom ? kQuickMatch : kInviteRoom;
    matchParameterMap_[matchkeys::GAME_ROOM_ID] = textOf(room, "roomId");
    matchParameterMap_[matchkeys::GAME_CREATOR] = creator;
    matchParameterMap_[matchkeys::GAME_OPPONENT_CLIENT_ID] = textOf(opponent, "clientId");
    matchParameterMap_[matchkeys::GAME_OPPONENT_ID] = opponentId;
    matchParameterMap_[matchkeys::GAME_OPPONENT_NAME] = opponentName;
    matchParameterMap_[matchkeys::GAME_OPPONENT_XP] = intOf(opponent, "xp");
    matchParameterMap_[matchkeys::GAME_OPPONENT_ICON] = intOf(opponent, "icon");
    matchParameterMap_[matchkeys::GAME_OPPONENT_MP_VER] =
        intOf(opponent, "mp_ver", kMissingMultiplayerVersion);

    // An empty id would be taken for the player's own by the kind check.
    if (!opponentId.empty() && VGame::getInstance()->getUserType(opponentId) != 0) {
        cacheOpponent(opponent, opponentId);
        SocialHelper::getInstance()->addToRecentList(opponentId, opponentName);
    }
    // Sent even when the opponent was not cached or listed, and only after the map is complete,
    // since listeners look there for the opponent.
    VGame::getInstance()->sendCustomEvent(events::EVENT_MP_OPPONENT_FOUND);
}

// Builds a new object from a fixed set of fields, so nothing else the server sends reaches the
// stored profile. Missing or unfit numbers become 0 and missing texts stay empty.
void MultiplayerEngine::cacheOpponent(const rapidjson::Value& opponent,
                                      const std::string& opponentId) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    for (const char* name : {"xp", "wins", "losses", "storyIndex", "newWords", "icon"}) {
        w.Key(name);
        w.Int(intOf(opponent, name));
    }
    for (const char* name : {"messagingToken", "name"}) {
        const std::string value = textOf(opponent, name);
        w.Key(name);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    w.EndObject();
    SocialHelper::getInstance()->handleSavePlayerData(opponentId.c_str(), buffer.GetString());
    // The picture address is not part of the saved profile; it serves only to fetch the image,
    // stored under the opponent's id.
    const std::string picture = textOf(opponent, "iconURL");
    if (isWebAddress(picture))
        SocialHelper::getInstance()->downloadAndSaveImage(picture, opponentId);
}
