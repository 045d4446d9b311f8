// SocialHelper's player-data service: the new-word sync and the brain-power thresholds download.
#include <set>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/VGame.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "match/WordHelper.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "social/SocialHelper.h"

namespace {

constexpr int kGuest = 0;
constexpr const char* kRetrieve = "retrieve";
constexpr const char* kCreate = "create";
constexpr const char* kUpdate = "update";
// Handed to serviceUrl by every method here that needs the service's address. It names both losses
// because the word sync and the thresholds download share kPlayerDataUrlKey and
// playerDataUnsetLogged_.
constexpr const char* kNoWordSync =
    "the player's words stay on this device and no brain-power thresholds are downloaded";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed explicitly, so a word is written whole even if it holds a NUL character.
void writeText(Writer& writer, const std::string& text) {
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

std::string ownPlayerId() {
    return engine::valueForKey(VGame::getInstance()->getUserData(), keys::USER_ID).asString();
}

bool isGuest() {
    return VGame::getInstance()->getUserType("") == kGuest;
}

// {"playerId":…,"function":…}, the body of a retrieve or a create.
std::string requestBody(const char* function) {
    // The body goes through the writer, not through string joining, so quotes and backslashes in
    // the player's id are escaped.
    rapidjson::StringBuffer body;
    Writer writer(body);
    writer.StartObject();
    writer.Key("playerId");
    writeText(writer, ownPlayerId());
    writer.Key("function");
    writer.String(function);
    writer.EndObject();
    return std::string(body.GetString(), body.GetSize());
}

// The inverse of readLocalWords: {"cat", "dog"} gives ["cat","dog"], and an empty list gives [],
// which reads back as a valid list of no words.
std::string wordListText(const std::vector<std::string>& words) {
    rapidjson::StringBuffer text;
    Writer writer(text);
    writer.StartArray();
    for (const std::string& word : words) writeText(writer, word);
    writer.EndArray();
    return std::string(text.GetString(), text.GetSize());
}

// The words of "new_words.json": false when it is missing or is no JSON array. Elements that are
// no texts are skipped, as the word engine skips them.
bool readLocalWords(std::vector<std::string>& words, bool& unreadable) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(VGame::kNewWordsFile);
    // A false result has two meanings, told apart by this flag: a missing file leaves it false, a
    // damaged one sets it. applyRetrievedWords depends on the difference, since it moves only a
    // damaged file aside.
    unreadable = false;
    if (!files->isFileExist(path)) return false;
    std::string text;
    rapidjson::Document list;
    if (!files->readFile(path, text) ||
        !engine::JsonReader::parse(text, VGame::kMaxNewWordsBytes, list) || !list.IsArray()) {
        unreadable = true;
        return false;
    }
    // Positions in the result count texts only, and the upload index counts the same way. From
    // ["a", 5, "b"] the word "b" gets index 1, not 2.
    for (const rapidjson::Value& word : list.GetArray())
        if (word.IsString()) words.emplace_back(word.GetString(), word.GetStringLength());
    return true;
}

}  // namespace

// Starts the sync. The answer goes to onHttpPOSTCompleted, which either merges the service's list
// into the local file or, when the service has none yet, has one created.
void SocialHelper::fetchNewWordsFromServer() {
    if (isGuest()) return;
    const std::string base = serviceUrl(kPlayerDataUrlKey, playerDataUnsetLogged_, kNoWordSync);
    if (base.empty()) return;
    engine::HttpRequest request;
    request.setUrl(base + kWordListPath);
    request.setRequestType(engine::HttpRequest::Type::POST);
    request.setRequestData(requestBody(kRetrieve));
    // The callback holds the generation and no pointer to the helper. It looks the helper up when
    // the answer arrives, so an answer for a helper that is gone, or whose generation_ has moved
    // on, is dropped.
    request.setResponseCallback([generation = generation_](const engine::HttpResponse& response) {
        SocialHelper* self = s_SocialHelper;
        if (self && self->generation_ == generation) self->onHttpPOSTCompleted(response);
    });
    engine::HttpClient::getInstance().send(request);
}

// Every answer that cannot be used ends in a log line and a return, before the local file or the
// upload index is touched.
void SocialHelper::onHttpPOSTCompleted(const engine::HttpResponse& response) {
    const std::string& body = response.getResponseData();
    if (response.getResponseCode() != 200 || body.empty()) {
        engine::log(
            "player-data service: the word list was not retrieved (%s)",
            response.getErrorBuffer().empty() ? "empty answer" : response.getErrorBuffer().c_str());
        return;
    }
    rapidjson::Document reply;
    if (!engine::JsonReader::parse(body, VGame::kMaxNewWordsBytes, reply) || !reply.IsObject()) {
        engine::log("player-data service: the word list answer is no JSON object; ignored");
        return;
    }
    const auto words = reply.FindMember("newWords");
    // A missing or null "newWords" means the player has no list yet. An empty array is a different
    // case: it goes on to applyRetrievedWords with no service words, which puts the upload index
    // at 0.
    if (words == reply.MemberEnd() || words->value.IsNull()) {
        createNewWordsToServer();
        return;
    }
    if (!words->value.IsArray()) {
        engine::log("player-data service: \"newWords\" is no array; ignored");
        return;
    }
    std::vector<std::string> serviceWords;
    for (const rapidjson::Value& word : words->value.GetArray())
        if (word.IsString()) serviceWords.emplace_back(word.GetString(), word.GetStringLength());
    applyRetrievedWords(serviceWords);
}

// Merges the service's list into the local file and sends back what the service lacks. With
// ["a","b"] from the service and ["b","c"] on the device, the file becomes ["a","b","c"], the
// index 2, and syncNewWords sends "c".
void SocialHelper::applyRetrievedWords(const std::vector<std::string>& serviceWords) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->writableFilePath(VGame::kNewWordsFile);
    std::vector<std::string> local;
    bool unreadable = false;
    // The result is not needed: a missing file leaves local empty and unreadable false, and the
    // service's list is then simply written.
    readLocalWords(local, unreadable);
    if (unreadable) {
        const std::string aside = files->moveAside(path);
        // An empty name means the move failed. Returning here keeps the unreadable file from being
        // overwritten below.
        if (aside.empty()) {
            engine::log("player-data service: %s cannot be read nor moved aside; not replaced",
                        path.c_str());
            return;
        }
        engine::log("player-data service: %s was unreadable; kept as %s", path.c_str(),
                    aside.c_str());
    }
    // The service's list first, then the words this device has that the service lacks: they
    // are the next update's.
    std::vector<std::string> merged = serviceWords;
    // insert().second is true only for a word not seen before, which also drops repeats within the
    // local list. The service's own list is copied as it came, so its size still marks where the
    // local additions begin.
    std::set<std::string> known(serviceWords.begin(), serviceWords.end());
    for (const std::string& word : local)
        if (known.insert(word).second) merged.push_back(word);
    // The file is written before the index is set. If the write fails, the old index still belongs
    // to the old file.
    if (!files->writeStringToFile(wordListText(merged), path)) {
        engine::log("player-data service: %s could not be written", path.c_str());
        return;
    }
    // The index is the number of leading words in the file that the service already has;
    // syncNewWords sends from there on.
    engine::UserDefault::getInstance()->setIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX,
                                                         static_cast<int>(serviceWords.size()));
    VGame::getInstance()->scheduleUserDefaultFlush();
    if (WordHelper::s_WordHelper) WordHelper::s_WordHelper->reloadNewWords();
    // Must come after the write and the index, because syncNewWords reads both again instead of
    // taking the merged list.
    if (merged.size() > serviceWords.size()) syncNewWords();
}

// Reached when a retrieve finds no list. The request carries no words; only a successful answer
// leads on to syncNewWords, and after a failure nothing is sent from here.
void SocialHelper::createNewWordsToServer() {
    if (isGuest()) return;
    const std::string base = serviceUrl(kPlayerDataUrlKey, playerDataUnsetLogged_, kNoWordSync);
    if (base.empty()) return;
    engine::HttpRequest request;
    request.setUrl(base + kWordListPath);
    request.setRequestType(engine::HttpRequest::Type::POST);
    request.setRequestData(requestBody(kCreate));
    // The words already on this device follow once the service has the player's list.
    request.setResponseCallback([generation = generation_](const engine::HttpResponse& response) {
        SocialHelper* self = s_SocialHelper;
        if (self && self->generation_ == generation && response.isSucceed()) self->syncNewWords();
    });
    engine::HttpClient::getInstance().send(request);
}

void SocialHelper::uploadNewWordsToServer() {
    // Counts calls, not requests: syncNewWords may still return without sending anything.
    ++newWordUploads_;
    syncNewWords();
}

// Sends the words from the upload index to the end of the file. With five words and an index of 3,
// words 3 and 4 go out, and success moves the index to 5.
void SocialHelper::syncNewWords() {
    if (isGuest()) return;
    const std::string base = serviceUrl(kPlayerDataUrlKey, playerDataUnsetLogged_, kNoWordSync);
    if (base.empty()) return;
    // Words sent twice would stand twice in the service's list: the next update waits for the
    // answer to this one.
    if (updateInFlight_) {
        // One flag is enough for any number of calls made meanwhile, since the next sync reads the
        // file afresh and sends all that has gathered.
        updateAgain_ = true;
        return;
    }
    std::vector<std::string> words;
    bool unreadable = false;
    if (!readLocalWords(words, unreadable)) return;
    const int count = static_cast<int>(words.size());
    const int from =
        engine::UserDefault::getInstance()->getIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX, 0);
    // An index equal to the count means nothing is new. The test also keeps a negative index, or
    // one beyond a file that has become shorter, from reaching words[i] below.
    if (count < 1 || from < 0 || from >= count) return;

    rapidjson::StringBuffer body;
    Writer writer(body);
    writer.StartObject();
    writer.Key("function");
    writer.String(kUpdate);
    writer.Key("playerId");
    writeText(writer, ownPlayerId());
    writer.Key("newWords");
    writer.StartArray();
    for (int i = from; i < count; ++i) writeText(writer, words[static_cast<std::size_t>(i)]);
    writer.EndArray();
    writer.EndObject();

    updateInFlight_ = true;
    engine::HttpRequest request;
    request.setUrl(base + kWordListPath);
    request.setRequestType(engine::HttpRequest::Type::POST);
    request.setRequestData(std::string(body.GetString(), body.GetSize()));
    // from and count are kept as they were when sending. Words added to the file while the request
    // is under way are therefore not counted as sent.
    request.setResponseCallback(
        [generation = generation_, from, count](const engine::HttpResponse& response) {
            SocialHelper* self = s_SocialHelper;
            if (self && self->generation_ == generation)
                self->onUpdateCompleted(response, from, count);
        });
    engine::HttpClient::getInstance().send(request);
}

void SocialHelper::onUpdateCompleted(const engine::HttpResponse& response, int from, int to) {
    // Cleared first, or the syncNewWords call at the end would only set updateAgain_ again and
    // send nothing.
    updateInFlight_ = false;
    auto* store = engine::UserDefault::getInstance();
    if (!response.isSucceed()) {
        // The index stays, so the next update sends these words again.
        engine::log("player-data service: the update was not taken (%s)",
                    response.getErrorBuffer().c_str());
    } else if (store->getIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX, 0) == from) {
        // A retrieve in between set the index from the service's own list.
        store->setIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX, to);
        VGame::getInstance()->scheduleUserDefaultFlush();
    }
    // Runs after a failure too, so a waiting call also retries the failed words. Without a waiting
    // call they stay until something else calls syncNewWords.
    if (updateAgain_) {
        updateAgain_ = false;
        syncNewWords();
    }
}

// Has no guest test, unlike the word sync, so guests get the thresholds as well. The callbacks use
// nothing of the helper and need no generation check.
void SocialHelper::downloadBrainpowerPercentages() {
    const std::string base = serviceUrl(kPlayerDataUrlKey, playerDataUnsetLogged_, kNoWordSync);
    if (base.empty()) return;
    downloader_->download(
        base + kThresholdsPath, engine::FileUtils::getInstance()->writableFilePath(kThresholdsFile),
        [](const std::string&) {
            VGame::getInstance()->sendCustomEvent(events::EVENT_IMAGE_DOWNLOADED);
        },
        [](int code, const std::string& message) {
            engine::log(
                "player-data service: the brain-power thresholds were not downloaded "
                "(%d %s); the old file stays",
                code, message.c_str());
        });
}
