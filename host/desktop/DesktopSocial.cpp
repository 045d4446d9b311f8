/*
 * Answers the game's social calls from JSON files that are loaded anew for each call, so edits
 * made between calls take effect and no record is held in memory. A call loads the whole file with
 * loadObject(), finds the player's member, and either answers through JNIHelper or changes the
 * member and writes the whole file back with save(). An unreadable file ends the call before any
 * write. The cloud file holds each record as a string, the players file as a nested object, so
 * records are rendered to text at different points.
 */
#include "host/desktop/DesktopSocial.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/base/JsonReader.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "rapidjson/document.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

// The cloud file holds one record text per player; the players file a few hundred records.
constexpr std::size_t kMaxFileBytes = 16 * engine::JsonReader::kMiB;
constexpr std::size_t kMaxRecordBytes = engine::JsonReader::kMiB;
constexpr const char* kEmptyRecord = "{}";
constexpr const char* kTokenMember = "messagingToken";

using Document = rapidjson::Document;

// Missing and Unreadable are kept apart because callers go on to save after Missing, starting from
// an empty object. Treating an unreadable file the same way would replace its contents with a
// single record.
enum class Load { Missing, Read, Unreadable };

// The file's JSON object; a missing file is an empty one.
Load loadObject(const std::string& file, Document& document) {
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(file, text)) {
        std::error_code error;
        // A failed read counts as Missing only when the file system says without error that
        // nothing is there; a file that exists, or a check that fails, is Unreadable.
        if (std::filesystem::exists(file, error) || error) return Load::Unreadable;
        document.SetObject();
        return Load::Missing;
    }
    // Valid JSON of another type, such as a list, is Unreadable too, since the callers look up
    // members and that needs an object.
    return engine::JsonReader::parse(text, kMaxFileBytes, document) && document.IsObject()
               ? Load::Read
               : Load::Unreadable;
}

template <class Writer>
std::string render(const rapidjson::Value& value) {
    rapidjson::StringBuffer out;
    Writer writer(out);
    value.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

std::string compact(const rapidjson::Value& value) {
    return render<rapidjson::Writer<rapidjson::StringBuffer>>(value);
}

bool save(const std::string& file, const Document& document, bool forPeople) {
    const std::string text =
        forPeople ? render<rapidjson::PrettyWriter<rapidjson::StringBuffer>>(document)
                  : compact(document);
    return engine::FileUtils::getInstance()->writeStringToFile(text, file);
}

// Replaces or adds a member. AddMember() does not look for an existing name, so without the search
// a second save would leave two members with one name. The value is moved out of its argument and
// must have been built with the allocator of the document that owns object.
void setMember(rapidjson::Value& object, const std::string& name, rapidjson::Value value,
               Document::AllocatorType& alloc) {
    const auto found = object.FindMember(name.c_str());
    if (found != object.MemberEnd()) {
        found->value = value;
    } else {
        object.AddMember(rapidjson::Value(name.c_str(), alloc), value, alloc);
    }
}

rapidjson::Value text(const std::string& value, Document::AllocatorType& alloc) {
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), alloc);
}

}  // namespace

// note is called without a check for an empty function, so it must hold a callable.
DesktopSocial::DesktopSocial(std::string folder, Note note)
    : folder_(std::move(folder)), note_(std::move(note)) {}

std::string DesktopSocial::messagingToken() const {
    std::string token;
    if (!engine::FileUtils::getInstance()->readFile(path(kTokenFile), token)) return "";
    token = token.substr(0, token.find_first_of("\r\n"));
    return token;
}

void DesktopSocial::restoreUserData(const std::string& userId) {
    Document cloud;
    if (loadObject(path(kCloudFile), cloud) == Load::Unreadable) {
        note_("cloudFileUnreadable", {path(kCloudFile)});
        return;
    }
    const auto found = cloud.FindMember(userId.c_str());
    if (found == cloud.MemberEnd() || !found->value.IsString()) {
        JNIHelper::handleRestoreUserData(kEmptyRecord);
        return;
    }
    JNIHelper::handleRestoreUserData(found->value.GetString());
}

// Stores a record in one of three ways. Text that is not a JSON object is kept as it is. An object
// replaces the old record and gets the current token. An empty object takes over the old record
// first: with {"gold":5} stored and the token "t", saving "{}" writes
// {"gold":5,"messagingToken":"t"}. If the old record is absent or does not parse to an object, the
// empty one is used.
void DesktopSocial::saveUserDataToCloud(const std::string& userId, const std::string& record) {
    Document cloud;
    if (loadObject(path(kCloudFile), cloud) == Load::Unreadable) {
        note_("cloudFileUnreadable", {path(kCloudFile)});
        return;
    }
    auto& alloc = cloud.GetAllocator();
    Document stored;
    if (!engine::JsonReader::parse(record, kMaxRecordBytes, stored) || !stored.IsObject()) {
        // Kept as the game sent it; a phone's cloud does not look inside either.
        setMember(cloud, userId, text(record, alloc), alloc);
        if (!save(path(kCloudFile), cloud, false)) note_("cloudFileNotWritten", {path(kCloudFile)});
        return;
    }
    // The push token is the host's part of the record: it survives the game's saves, and the
    // game's "{}" asks for nothing but its refresh.
    const auto old = cloud.FindMember(userId.c_str());
    Document previous;
    if (stored.ObjectEmpty() && old != cloud.MemberEnd() && old->value.IsString() &&
        engine::JsonReader::parse(old->value.GetString(), kMaxRecordBytes, previous) &&
        previous.IsObject())
        stored.Swap(previous);
    const std::string token = messagingToken();
    // Swap() on two documents exchanges their allocators as well, so the allocator is asked for
    // here and not kept from before the swap.
    if (!token.empty())
        setMember(stored, kTokenMember, text(token, stored.GetAllocator()), stored.GetAllocator());
    // The record is copied as text into the cloud document's allocator, because stored and its
    // memory end with this call.
    setMember(cloud, userId, text(compact(stored), alloc), alloc);
    if (!save(path(kCloudFile), cloud, false)) note_("cloudFileNotWritten", {path(kCloudFile)});
}

void DesktopSocial::getPlayerData(const std::string& userId) {
    Document players;
    if (loadObject(path(kPlayersFile), players) == Load::Unreadable) {
        note_("playersFileUnreadable", {path(kPlayersFile)});
        return;
    }
    const auto found = players.FindMember(userId.c_str());
    if (found == players.MemberEnd() || !found->value.IsObject()) {
        note_("playerNotFound", {userId});
        return;
    }
    JNIHelper::handleSavePlayerData(userId.c_str(), compact(found->value).c_str());
}

void DesktopSocial::searchFriend(const std::string& referenceNumber) {
    Document players;
    if (loadObject(path(kPlayersFile), players) == Load::Unreadable) {
        note_("playersFileUnreadable", {path(kPlayersFile)});
        JNIHelper::handleSearchResultFailed();
        return;
    }
    for (const auto& [id, record] : players.GetObject()) {
        if (!record.IsObject()) continue;
        // Only text matches: a hand-edited record with "referenceNumber": 42 is passed over, one
        // with "42" is found. Entries that are not objects were skipped above because they have no
        // members to search.
        const auto number = record.FindMember("referenceNumber");
        if (number != record.MemberEnd() && number->value.IsString() &&
            referenceNumber == number->value.GetString()) {
            JNIHelper::handleSavePlayerData(id.GetString(), compact(record).c_str());
            return;
        }
    }
    JNIHelper::handleSearchResultFailed();
}

void DesktopSocial::assignReferenceNumber(const std::string& userId, const std::string& number) {
    Document players;
    if (loadObject(path(kPlayersFile), players) == Load::Unreadable) {
        note_("playersFileUnreadable", {path(kPlayersFile)});
        return;
    }
    auto& alloc = players.GetAllocator();
    auto found = players.FindMember(userId.c_str());
    if (found == players.MemberEnd() || !found->value.IsObject()) {
        setMember(players, userId, rapidjson::Value(rapidjson::kObjectType), alloc);
        // Adding a member can move the object's member array, which makes the earlier iterator
        // invalid, so the entry is looked up again. An entry that was not an object has by now
        // been replaced by an empty one.
        found = players.FindMember(userId.c_str());
    }
    setMember(found->value, "referenceNumber", text(number, alloc), alloc);
    // The game is told its number only after the write succeeded; a failed write is noted and
    // leaves the call unanswered.
    if (!save(path(kPlayersFile), players, true)) {
        note_("playersFileNotWritten", {path(kPlayersFile)});
        return;
    }
    JNIHelper::handleReferenceNumberAssigned(number.c_str());
}
