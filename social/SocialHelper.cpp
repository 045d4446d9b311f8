/*
 * Turns a social login into the local account and carries the player's progress to and from the
 * cloud record. handleFacebookConnect writes the account into the user data, rewrites the friends
 * list and asks the host for the cloud record. handleRestoreUserData takes the record's text and
 * either uploads the local state or passes a readable record to mergeRecord. cloudRecordText and
 * mergeRecord are two ends of one format, so a member renamed or retyped in one must change in the
 * other. Two static flags limit how often the restore and the word fetch are started.
 */
#include "social/SocialHelper.h"

#include <algorithm>

#include "bridge/PlatformBridge.h"
#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/VGame.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/net/Downloader.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "progression/DailyChallenge.h"
#include "rapidjson/document.h"

namespace {

constexpr int kGuest = 0;
constexpr int kSocialPlayer = 1;
// Put in front of the service's id to form the player id: "123" becomes "fb123". Friends get the
// same prefix, so their ids match those in the lists and cached profiles.
constexpr const char* kSocialIdPrefix = "fb";
constexpr const char* kLoggedInText = "Facebook:";
constexpr const char* kDefaultName = "Guest";
constexpr const char* kNoEmail = "NOT_AVAILABLE";
constexpr const char* kLoginMethod = "FACEBOOK_LOGIN";
constexpr const char* kLoginChallenge = "login";
// Compared as exact text in handleRestoreUserData, and also sent as the record when mergeRecord
// saves because of a changed messaging token.
constexpr const char* kEmptyRecord = "{}";
// Both the length of the list cloudRecordText writes and the most entries mergeRecord reads.
constexpr int kHardModeStories = 9;
// A record is a few hundred bytes; a friends list a few hundred entries.
constexpr std::size_t kMaxRecordBytes = engine::JsonReader::kMiB;
constexpr std::size_t kMaxFriendsBytes = 8 * engine::JsonReader::kMiB;

// The host may pass null for a text, and building a std::string from null is undefined behaviour.
std::string textOf(const char* text) {
    return text ? text : "";
}

// The result points into the document that holds the object, so it must not outlive it. The object
// must really be a JSON object, which callers check first.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::string stringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : "";
}

// A member of the type the record's table gives, or null: anything else is left out.
const rapidjson::Value* intMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    return value && value->IsInt() ? value : nullptr;
}

// Gives the stages as JSON array text, story 1 first: stage 2 in story 1 and stage 1 in the rest
// give "[2,1,1,1,1,1,1,1,1]". The record holds this as a string, not as an array, which is why
// mergeRecord parses it a second time.
std::string hardIndexText(const VGame& game) {
    std::string text = "[";
    for (int story = 1; story <= kHardModeStories; ++story) {
        if (story > 1) text += ",";
        text += std::to_string(game.getHardModeStage(story));
    }
    return text + "]";
}

}  // namespace

SocialHelper* SocialHelper::s_SocialHelper = nullptr;
bool SocialHelper::s_RestoreRequested = false;
bool SocialHelper::s_NewWordsFetched = false;

SocialHelper* SocialHelper::getInstance() {
    if (!s_SocialHelper) s_SocialHelper = new SocialHelper();
    return s_SocialHelper;
}

// The destructor resets the instance pointer, so the next getInstance builds a new one. The two
// flags are static and outlive the object, so they are reset here by hand.
void SocialHelper::destroyInstance() {
    delete s_SocialHelper;
    s_RestoreRequested = false;
    s_NewWordsFetched = false;
}

// The counter lasts across instances. A request made by instance 1 carries the number 1, so its
// reply is dropped once instance 2 has taken over.
SocialHelper::SocialHelper() : downloader_(new engine::Downloader()) {
    static int generations = 0;
    generation_ = ++generations;
}

SocialHelper::~SocialHelper() {
    delete downloader_;
    if (s_SocialHelper == this) s_SocialHelper = nullptr;
}

// Strips every trailing slash, because the service paths begin with one. The caller owns the
// logged flag, so each service can report its missing setting separately.
std::string SocialHelper::serviceUrl(const char* key, bool& logged, const char* what) const {
    std::string url = engine::Settings::getInstance().getString(key);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.empty() && !logged) {
        logged = true;
        engine::log("online services: %s is not set; %s", key, what);
    }
    return url;
}

// Runs on every login answer from the host, also for a player who is already logged in. The guest
// check has to come before the new id is written, because only the step from guest to player
// reports a login and allows a fresh restore.
void SocialHelper::handleFacebookConnect(const char* id, const char* name, const char* pictureUrl,
                                         const char* email, const char* friendsJson) {
    const std::string socialId = textOf(id);
    // Every empty id would become the same player, sharing one cloud record.
    if (socialId.empty()) {
        engine::log("social login: the host's answer has no id; ignored");
        return;
    }
    VGame* game = VGame::getInstance();
    if (game->getUserType("") == kGuest) {
        s_RestoreRequested = false;
        PCTrackEvent("Facebook Login", "");
        const std::string address = textOf(email);
        PCTrackEventDDNA("login",
                         JsonText::object({{"loginMethod", kLoginMethod},
                                           {"email", address.empty() ? kNoEmail : address}}));
        PCTrackEventFirebase("login", "");
    }
    engine::UserDefault::getInstance()->setStringForKey(keys::LOGGED_IN_TEXT, kLoggedInText);
    game->scheduleUserDefaultFlush();

    const std::string playerId = kSocialIdPrefix + socialId;
    engine::ValueMap& user = game->getUserData();
    user[keys::USER_ID] = playerId;
    const std::string storedName = engine::valueForKey(user, keys::USER_NAME).asString();
    // A name the player already has is kept; only an empty one or the default "Guest" gives way to
    // the service's name.
    if (storedName.empty() || storedName == kDefaultName) user[keys::USER_NAME] = textOf(name);
    user[keys::ICON_URL] = textOf(pictureUrl);
    // Saved before the event goes out, so the stored account is up to date when listeners react to
    // it.
    game->saveUserData(false);
    game->sendCustomEvent(events::EVENT_FB_CONNECTED);
    downloadAndSaveImage(textOf(pictureUrl), playerId);

    rapidjson::Document friends;
    if (engine::JsonReader::parse(textOf(friendsJson), kMaxFriendsBytes, friends) &&
        friends.IsArray()) {
        engine::ValueVector list;
        // An entry without a text id or a text name is skipped, and the rest of the list still
        // counts.
        for (const rapidjson::Value& entry : friends.GetArray()) {
            if (!entry.IsObject()) continue;
            const std::string friendId = stringMember(entry, "id");
            const rapidjson::Value* friendName = member(entry, "name");
            if (friendId.empty() || !friendName || !friendName->IsString()) continue;
            const std::string uID = kSocialIdPrefix + friendId;
            PCGetPlayerData(uID.c_str());
            engine::ValueMap item;
            item["name"] = std::string(friendName->GetString(), friendName->GetStringLength());
            item["uID"] = uID;
            list.emplace_back(std::move(item));
            const rapidjson::Value* picture = member(entry, "picture");
            // The address lies at picture.data.url, and each level is checked since any may be
            // missing. An absent url becomes an empty text, which downloadAndSaveImage turns down.
            const rapidjson::Value* data =
                picture && picture->IsObject() ? member(*picture, "data") : nullptr;
            if (data && data->IsObject()) downloadAndSaveImage(stringMember(*data, "url"), uID);
        }
        // An array without a usable entry leaves the old file in place, just as an unreadable
        // answer does.
        if (!list.empty()) writePlayerList(kFriendsFile, list);
    } else {
        engine::log("social login: the friends list is no JSON array; the old one stays");
    }

    // A repeated login answer does not ask for the record again. The flag falls back to false when
    // a guest logs in or the instance is destroyed.
    if (!s_RestoreRequested) {
        PCRestoreUserData(playerId.c_str());
        s_RestoreRequested = true;
    }
}

std::string SocialHelper::cloudRecordText() const {
    VGame* game = VGame::getInstance();
    const engine::ValueMap& user = game->getUserData();
    engine::ValueMap record;
    record["wins"] = engine::valueForKey(user, keys::USER_WINS).asInt();
    record["losses"] = engine::valueForKey(user, keys::USER_LOSSES).asInt();
    record["xp"] = engine::valueForKey(user, keys::USER_XP).asInt();
    record["hints"] = engine::valueForKey(user, keys::USER_FREE_HINTS).asInt();
    record["storyIndex"] = game->getCurrentLevelIndex();
    record["icon"] = game->getSelectedAvatar();
    record["newWords"] = game->getNewWordsCount(true);
    record["name"] = engine::valueForKey(user, keys::USER_NAME).asString();
    // Left out when the user data has no such entry, so the record does not carry an empty number.
    if (user.count(keys::USER_REFERENCE_NUMBER))
        record["referenceNumber"] =
            engine::valueForKey(user, keys::USER_REFERENCE_NUMBER).asString();
    record["hardIndexs"] = hardIndexText(*game);
    return VGame::valueMapToJSONString(record);
}

// The counter goes up before the guest check, so it also counts requests that never reach the
// host.
void SocialHelper::saveUserDataToCloud() {
    ++cloudSaveRequests_;
    VGame* game = VGame::getInstance();
    if (game->getUserType("") == kGuest) return;
    const std::string playerId = engine::valueForKey(game->getUserData(), keys::USER_ID).asString();
    PCSaveUserDataToCloud(playerId.c_str(), cloudRecordText().c_str());
}

// Three cases: "{}" means there is no record yet, so the local one is uploaded; text that is no
// JSON object, null included, also leads to an upload of the local record; any other object is
// merged.
void SocialHelper::handleRestoreUserData(const char* json) {
    VGame* game = VGame::getInstance();
    const std::string text = textOf(json);
    if (text == kEmptyRecord) {
        if (game->getUserType("") == kSocialPlayer)
            DailyChallenge::progressChallenge(kLoginChallenge, 1, 0, "", "");
        assignReferenceNumber();
        game->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
        saveUserDataToCloud();
        return;
    }
    rapidjson::Document record;
    if (!engine::JsonReader::parse(text, kMaxRecordBytes, record) || !record.IsObject()) {
        engine::log("restore: the cloud record is no JSON object; the local record is kept");
        game->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
        assignReferenceNumber();
        saveUserDataToCloud();
        return;
    }
    mergeRecord(record);
}

// Progress only moves forward: story index, wins, losses and hard-mode stages take the higher
// side. Picture, hints, name and word count are taken from the record even when lower, and members
// that are missing or of the wrong type change nothing.
void SocialHelper::mergeRecord(const rapidjson::Value& record) {
    VGame* game = VGame::getInstance();
    engine::ValueMap& user = game->getUserData();

    const std::string number = stringMember(record, "referenceNumber");
    if (isAssignedReferenceNumber(number)) {
        user[keys::USER_REFERENCE_NUMBER] = number;
    } else {
        assignReferenceNumber();
    }
    if (const rapidjson::Value* level = intMember(record, "storyIndex");
        level && level->GetInt() > game->getCurrentLevelIndex())
        game->setCurrentLevelIndex(level->GetInt());
    // With 12 wins here and 9 in the record 12 stays; with 15 in the record it becomes 15.
    for (const auto& [name, key] :
         {std::pair("wins", keys::USER_WINS), std::pair("losses", keys::USER_LOSSES)}) {
        if (const rapidjson::Value* value = intMember(record, name))
            user[key] = std::max(engine::valueForKey(user, key).asInt(), value->GetInt());
    }
    rapidjson::Document stages;
    const rapidjson::Value* hard = member(record, "hardIndexs");
    if (hard && hard->IsString() &&
        engine::JsonReader::parse(std::string_view(hard->GetString(), hard->GetStringLength()),
                                  kMaxRecordBytes, stages) &&
        stages.IsArray()) {
        // Only the stories there are, and only stages a story has.
        const int count = std::min(static_cast<int>(stages.Size()), kHardModeStories);
        // The array counts from 0 and the stories from 1, hence k + 1. "[3,1]" raises story 1 to
        // stage 3 if it stood lower and leaves stories 3 to 9 alone.
        for (int k = 0; k < count; ++k) {
            const rapidjson::Value& stage = stages[static_cast<rapidjson::SizeType>(k)];
            if (!stage.IsInt() || stage.GetInt() < 1 || stage.GetInt() > VGame::kAllStagesDone)
                continue;
            if (game->getHardModeStage(k + 1) < stage.GetInt())
                game->setHardModeStage(k + 1, stage.GetInt());
        }
    }
    if (const rapidjson::Value* icon = intMember(record, "icon"))
        game->setSelectedAvatar(icon->GetInt());
    if (const rapidjson::Value* hints = intMember(record, "hints"))
        user[keys::USER_FREE_HINTS] = hints->GetInt();
    if (const rapidjson::Value* name = member(record, "name"); name && name->IsString())
        user[keys::USER_NAME] = std::string(name->GetString(), name->GetStringLength());
    if (const rapidjson::Value* words = intMember(record, "newWords"))
        game->setUsedWordsCount(words->GetInt(), false);
    // The record's own xp is not used. The value is worked out anew, after the merged fields are
    // in place and before the save.
    user[keys::USER_XP] = game->calculateBrainPower();
    game->saveUserData(false);
    game->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);

    if (!s_NewWordsFetched) {
        s_NewWordsFetched = true;
        fetchNewWordsFromServer();
    }
    // When this device's token differs from the one in the record, a save with an empty record is
    // sent. It goes straight to the host, so cloudSaveRequests_ does not count it.
    const std::string deviceToken = PCGetMessagingToken();
    if (!deviceToken.empty() && deviceToken != stringMember(record, "messagingToken")) {
        const std::string playerId = engine::valueForKey(user, keys::USER_ID).asString();
        PCSaveUserDataToCloud(playerId.c_str(), kEmptyRecord);
    }
    if (game->getUserType("") == kSocialPlayer)
        DailyChallenge::progressChallenge(kLoginChallenge, 1, 0, "", "");
}
