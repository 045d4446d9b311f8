// SocialHelper's reference numbers, player lists, cached profiles, pictures and the
// started-playing push.
#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/FileNameCheck.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "social/AddFriendDialog.h"
#include "social/SocialHelper.h"

namespace {

constexpr int kGuest = 0;
// The exact length isNineDigits asks for, but only the minimum in isAssignedReferenceNumber.
constexpr std::size_t kReferenceNumberLength = 9;
constexpr const char* kUnassignedNumber = "000000000";
// The service sends this text in "userID" in place of a number; it is reported as an analytics
// event.
constexpr const char* kDbFail = "dbFail";
constexpr const char* kDbFailEvent = "gsparids_error_dbFail";
constexpr const char* kProfileSuffix = ".json";
// Applies when a cached profile is read back; a larger file counts as no profile.
constexpr std::size_t kMaxProfileBytes = 64 * engine::JsonReader::kKiB;
constexpr const char* kPictureSuffix = ".jpg";
constexpr const char* kMatchHostScheme = "http://";
constexpr const char* kJsonContentType = "Content-Type: application/json; charset=utf-8";
constexpr const char* kPushTitle = "Glyphspar";
constexpr const char* kPushBodyStart = "Your friend ";
constexpr const char* kPushBodyEnd = " installed Glyphspar! Challenge them to a Battle!";
constexpr const char* kPushIcon = "invite";
constexpr const char* kPushSound = "invite.mp3";
constexpr const char* kPushColor = "#e84855";
// A device's push token is a short run of printable characters; the match host takes pushes of
// at most 8 KiB.
constexpr std::size_t kMaxPushTokenBytes = 4096;
// Limit for the player-id service's reply, whose only member read here is "userID".
constexpr std::size_t kMaxServiceReplyBytes = 64 * engine::JsonReader::kKiB;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(Writer& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Read afresh on each call, so a reply handler can compare the player of now with the one a
// request was made for.
std::string ownPlayerId() {
    return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_ID).asString();
}

bool isNineDigits(const std::string& text) {
    return text.size() == kReferenceNumberLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts the characters from "!" to "~" only, so spaces, line breaks and bytes outside ASCII are
// refused. The upper length keeps a token well within the size of a push.
bool isPushToken(const std::string& token) {
    return !token.empty() && token.size() <= kMaxPushTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool isWebAddress(const std::string& address) {
    const auto url = engine::Url::parse(address);
    return url && (url->scheme == "http" || url->scheme == "https");
}

// What a list file holds: its entries, or unreadable when it is there but no property-list array.
struct ListFile {
    engine::ValueVector entries;
    bool unreadable = false;
};

// A missing file is an empty list and not an unreadable one. The difference matters to
// writePlayerList, which moves only unreadable files aside.
ListFile loadList(const std::string& file) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(file);
    ListFile list;
    if (!files->isFileExist(path)) return list;
    std::string bytes;
    engine::Value root;
    if (!files->readFile(path, bytes) || !engine::parsePlist(bytes, root) ||
        root.getType() != engine::Value::Type::VECTOR) {
        list.unreadable = true;
        return list;
    }
    list.entries = root.asValueVector();
    return list;
}

// List files come from storage, so an entry that is no map is simply no match.
bool isEntryOf(const engine::Value& entry, const std::string& uID) {
    if (entry.getType() != engine::Value::Type::MAP) return false;
    const engine::ValueMap& map = entry.asValueMap();
    return engine::valueForKey(map, "uID").asString() == uID;
}

}  // namespace

// Looser than isNineDigits: "1234567890" passes here, while "12345678" is too short and nine zeros
// stand for no number.
bool SocialHelper::isAssignedReferenceNumber(const std::string& number) {
    return number.size() >= kReferenceNumberLength && number != kUnassignedNumber;
}

// Does nothing for guests or for a player who already has a number, so callers may call it on
// every restore. The number does not come back from this call; it arrives later through the reply
// and the host.
void SocialHelper::assignReferenceNumber() {
    VGame* game = VGame::getInstance();
    if (game->getUserType("") == kGuest) return;
    const std::string stored =
        engine::valueForKey(game->getUserData(), keys::USER_REFERENCE_NUMBER).asString();
    if (isAssignedReferenceNumber(stored)) return;
    // One number per player: the answer to the request under way serves this call too.
    if (userIdRequestInFlight_) return;
    const std::string base =
        serviceUrl(kPlayerIdUrlKey, playerIdUnsetLogged_, "players get no reference number");
    if (base.empty()) return;
    const std::string credential =
        engine::Settings::getInstance().getString(kPlayerIdCredentialKey);
    if (credential.empty()) {
        // Shares its flag with the missing address above, so an unset address and an unset
        // credential together give one log line and not two.
        if (!playerIdUnsetLogged_) {
            playerIdUnsetLogged_ = true;
            engine::log("online services: %s is not set; players get no reference number",
                        kPlayerIdCredentialKey);
        }
        return;
    }
    // Set before sending and cleared first thing in onUserIDRequestCompleted, whatever the answer.
    // If an outcome left it set, this instance would never ask again.
    userIdRequestInFlight_ = true;
    engine::HttpRequest request;
    request.setUrl(base + kUserIdPath);
    request.setRequestType(engine::HttpRequest::Type::GET);
    request.setHeaders({"Authorization: Basic " + credential});
    // The callback holds no pointer to this object, which may be gone when the reply comes. It
    // looks up the current instance and compares generations; the player id is the one at the time
    // of asking.
    request.setResponseCallback(
        [generation = generation_, playerId = ownPlayerId()](const engine::HttpResponse& response) {
            SocialHelper* self = s_SocialHelper;
            if (self && self->generation_ == generation)
                self->onUserIDRequestCompleted(response, playerId);
        });
    engine::HttpClient::getInstance().send(request);
}

// Each check ends the attempt without touching the stored number. Only a well-formed number for
// the player who is still logged in is handed to the host.
void SocialHelper::onUserIDRequestCompleted(const engine::HttpResponse& response,
                                            const std::string& playerId) {
    userIdRequestInFlight_ = false;
    // A number drawn here could be another player's, and a friend search would find the wrong
    // one: without the service's number the player waits for the next restore to ask again.
    constexpr const char* kWaits = "the reference number waits for the next restore";
    if (response.getResponseCode() != 200) {
        engine::log(
            "player-id service: %s; %s",
            response.getErrorBuffer().empty() ? "no answer" : response.getErrorBuffer().c_str(),
            kWaits);
        return;
    }
    rapidjson::Document reply;
    engine::JsonReader::parse(response.getResponseData(), kMaxServiceReplyBytes, reply);
    // Stays null when the reply is no object, lacks "userID" or holds it as a number instead of
    // text, so one check below covers all of these.
    const rapidjson::Value* userId = nullptr;
    if (reply.IsObject()) {
        const auto found = reply.FindMember("userID");
        if (found != reply.MemberEnd() && found->value.IsString()) userId = &found->value;
    }
    if (!userId) {
        engine::log("player-id service: the answer has no \"userID\" text; %s", kWaits);
        return;
    }
    const std::string number(userId->GetString(), userId->GetStringLength());
    // Must come before the digit check, which would otherwise log it as a malformed number and
    // skip the analytics event.
    if (number == kDbFail) {
        PCTrackEvent(kDbFailEvent, "");
        return;
    }
    // Both tests are needed: nine zeros pass the digit test but mean unassigned, and a ten-digit
    // text passes the second test but not the first.
    if (!isNineDigits(number) || !isAssignedReferenceNumber(number)) {
        engine::log("player-id service: the answer is no reference number; %s", kWaits);
        return;
    }
    // The player logged out or in meanwhile: the number was asked for someone else.
    if (playerId != ownPlayerId()) return;
    // The user data is not changed here; handleReferenceNumberAssigned writes the number there.
    PCAssignReferenceNumber(playerId.c_str(), number.c_str());
}

// Stores the text as it comes, with null as an empty text. An empty or too short one does not
// count as assigned, so the next assignReferenceNumber asks again.
void SocialHelper::handleReferenceNumberAssigned(const char* number) {
    VGame* game = VGame::getInstance();
    game->getUserData()[keys::USER_REFERENCE_NUMBER] = std::string(number ? number : "");
    game->saveUserData(true);
}

// An unreadable file also gives an empty list and is left where it is; only a later write moves it
// aside.
engine::ValueVector SocialHelper::readPlayerList(const std::string& file) {
    return loadList(file).entries;
}

// The name check comes first, so an id containing a path never reaches the file system. Callers
// may read members from the profile only after true.
bool SocialHelper::readCachedProfile(const std::string& uID, rapidjson::Document& profile) {
    if (!FileNameCheck::isPlainFileName(uID)) return false;
    auto* files = engine::FileUtils::getInstance();
    std::string text;
    return files->readFile(files->writableFilePath(uID + kProfileSuffix), text) &&
           engine::JsonReader::parse(text, kMaxProfileBytes, profile) && profile.IsObject();
}

// Loads the file once more just to learn whether its old content can be read. If an unreadable
// file cannot be moved aside, the write is given up so that its content is not lost.
bool SocialHelper::writePlayerList(const std::string& file, const engine::ValueVector& list) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(file);
    if (loadList(file).unreadable) {
        const std::string aside = files->moveAside(path);
        if (aside.empty()) {
            engine::log("players: %s cannot be read nor moved aside; not written", path.c_str());
            return false;
        }
        engine::log("players: %s was unreadable; kept as %s", path.c_str(), aside.c_str());
    }
    if (!files->writeValueVectorToFile(list, path)) {
        engine::log("players: %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// The newest entry stands first. Taking the old entry out before inserting moves a known player to
// the front, with the new name, instead of listing the player twice.
void SocialHelper::addToList(const std::string& file, const std::string& uID,
                             const std::string& name, std::size_t cap) {
    engine::ValueVector list = loadList(file).entries;
    const auto old = std::find_if(list.begin(), list.end(), [&](const engine::Value& entry) {
        return isEntryOf(entry, uID);
    });
    if (old != list.end()) list.erase(old);
    engine::ValueMap entry;
    entry["name"] = name;
    entry["uID"] = uID;
    list.insert(list.begin(), engine::Value(std::move(entry)));
    // Cuts at the back, where the oldest entries are: with 14 recents and a new opponent the list
    // grows to 15 and loses the last one.
    if (list.size() > cap) list.resize(cap);
    writePlayerList(file, list);
}

void SocialHelper::addToRecentList(const std::string& uID, const std::string& name) {
    addToList(kRecentsFile, uID, name, kMaxRecents);
    engine::UserDefault::getInstance()->setBoolForKey(keys::NEW_RECENT_OPPONENT, true);
    VGame::getInstance()->scheduleUserDefaultFlush();
}

// SIZE_MAX means this list is never cut. addedFriends_ notes each call, so a friend added twice
// appears there twice but only once in the file.
void SocialHelper::addToFriendsList(const std::string& uID, const std::string& name) {
    addedFriends_.push_back(uID + "/" + name);
    addToList(kFriendsAddedFile, uID, name, SIZE_MAX);
}

// Does three things with another player's record: keeps it for the add-friend dialog, caches it as
// a profile, and sends that player the started-playing push if none has been accepted yet.
void SocialHelper::handleSavePlayerData(const char* uID, const char* json) {
    const std::string id = uID ? uID : "";
    const std::string text = json ? json : "";
    // Set before the event below, so listeners find the new record here. Both are filled even when
    // the id is not fit for a file name.
    AddFriendDialog::s_UserID = id;
    AddFriendDialog::s_UserData = text;
    VGame* game = VGame::getInstance();
    // Only a logged-in player's id ("fb…", "ak…") names a profile, so no record can take the
    // name of one of the game's own files ("new_words.json", "settings.json").
    if (FileNameCheck::isPlainFileName(id) && game->getUserType(id) != kGuest) {
        auto* files = engine::FileUtils::getInstance();
        // The text is written without being parsed; readCachedProfile decides on reading whether
        // it is a JSON object.
        if (!files->writeStringToFile(text, files->writableFilePath(id + kProfileSuffix)))
            engine::log("players: the profile of %s could not be written", id.c_str());
    }
    // Sent whether or not a profile was written, so a listener cannot take it as proof of a new
    // file.
    game->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);

    // The mark is kept per friend, under the id with a suffix, and survives a restart. Once it is
    // set, the record is not even parsed for a token.
    auto* store = engine::UserDefault::getInstance();
    if (store->getBoolForKey(id + keys::NOTIFIED_SUFFIX, false)) return;
    rapidjson::Document record;
    if (!engine::JsonReader::parse(text, engine::JsonReader::kMiB, record) || !record.IsObject())
        return;
    const auto token = record.FindMember("messagingToken");
    if (token == record.MemberEnd() || !token->value.IsString()) return;
    const std::string tokenText(token->value.GetString(), token->value.GetStringLength());
    if (!isPushToken(tokenText)) return;
    sendPush(tokenText, id);
}

// The id becomes the file name, so "fb123" is stored as "avatars/fb123.jpg" in the writable folder
// and a newer picture goes to the same path. An unfit id or address is dropped without a log line.
void SocialHelper::downloadAndSaveImage(const std::string& url, const std::string& uID) {
    if (!FileNameCheck::isPlainFileName(uID) || !isWebAddress(url)) return;
    const std::string target =
        engine::FileUtils::getInstance()->getWritablePath() + kAvatarsFolder + uID + kPictureSuffix;
    PCDownloadFile(url.c_str(), target.c_str());
}

// Without an id there is no friend to keep track of, so neither the one-push-at-a-time rule nor
// the notified mark applies.
void SocialHelper::sendStartedPlayingPush(const std::string& token) {
    sendPush(token, "");
}

// Builds the push and posts it to the match host. The id is not part of the message; it serves
// only to track which friend the reply is about.
void SocialHelper::sendPush(const std::string& token, const std::string& uID) {
    const std::string name =
        engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_NAME).asString();
    // Has to come before the id enters pushesInFlight_. Only the reply takes an id out again, so
    // leaving after the insert would block that friend for the life of this instance.
    if (name.empty()) return;
    // One push per friend: the answer to the one under way decides.
    if (!uID.empty() && !pushesInFlight_.insert(uID).second) return;

    // Nested as {"key":1,"payload":{"to":token,"priority":"high","notification":{...}}}. The
    // writer escapes quotes and control characters in the player's name, so a name cannot break
    // the JSON.
    rapidjson::StringBuffer body;
    Writer writer(body);
    writer.StartObject();
    writer.Key("key");
    writer.Int(1);
    writer.Key("payload");
    writer.StartObject();
    writer.Key("to");
    writeText(writer, token);
    writer.Key("priority");
    writer.String("high");
    writer.Key("notification");
    writer.StartObject();
    writer.Key("title");
    writer.String(kPushTitle);
    writer.Key("body");
    writeText(writer, kPushBodyStart + VGame::getFormattedName(name) + kPushBodyEnd);
    writer.Key("icon");
    writer.String(kPushIcon);
    writer.Key("sound");
    writer.String(kPushSound);
    writer.Key("color");
    writer.String(kPushColor);
    // The three closings end the notification, the payload and the whole message, in that order.
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();

    const std::string host = engine::Settings::getInstance().getString(
        settingkeys::MATCH_HOST, settingkeys::MATCH_HOST_DEFAULT);
    engine::HttpRequest request;
    request.setUrl(kMatchHostScheme + host + kPushPath);
    request.setRequestType(engine::HttpRequest::Type::POST);
    request.setHeaders({kJsonContentType});
    // Copies the bytes into a string of their own, since the buffer ends with this method.
    request.setRequestData(std::string(body.GetString(), body.GetSize()));
    request.setResponseCallback([generation = generation_,
                                 uID](const engine::HttpResponse& response) {
        SocialHelper* self = s_SocialHelper;
        // A reply for an earlier instance must not touch the set of this one, and a push without
        // an id has nothing to record.
        if (!self || self->generation_ != generation || uID.empty()) return;
        // Taken out before the result is looked at, so a refused push can be tried again with the
        // friend's next record.
        self->pushesInFlight_.erase(uID);
        // Only a push the match host took counts; another record of the player tries again.
        if (response.isSucceed()) {
            engine::UserDefault::getInstance()->setBoolForKey(uID + keys::NOTIFIED_SUFFIX, true);
        } else {
            engine::log("players: the started-playing push to %s was not taken (%s)", uID.c_str(),
                        response.getErrorBuffer().c_str());
        }
    });
    engine::HttpClient::getInstance().send(request);
}

// The event does not say which picture arrived, so listeners have to look for the one they need.
void SocialHelper::handleDownloadTaskCompleted() {
    VGame::getInstance()->sendCustomEvent(events::EVENT_IMAGE_DOWNLOADED);
}

void SocialHelper::handleShowInvitationDialog() {
    VGame::getInstance()->sendCustomEvent(events::EVENT_MP_NEW_CHALLENGE);
}
