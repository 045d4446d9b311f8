/*
 * Plays the host's part from local files, the environment and two kinds of background thread. A
 * call with an effect is first logged through the TextCallHost base, then carried out, and its
 * result goes back through a native entry of JNIHelper, which queues it for the main thread.
 * Device id, default profile id and push token all derive from getUUID, so changing that one
 * changes the others. The log is shared between threads under logMutex_; the push thread is
 * started by listenForPushes and ended by stopListening, which the destructor runs before the
 * members go away.
 */
#include "host/desktop/DesktopHost.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/JsonReader.h"
#include "engine/storage/FileUtils.h"
#include "host/JNIHelper.h"
#include "rapidjson/document.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

constexpr const char* kMachineIdFile = "/etc/machine-id";
constexpr const char* kFallbackDeviceId = "desktop";
constexpr const char* kFallbackCountry = "US";
// The game makes a login's player id "fb" and the login's own id, so the profile's id is the
// player id and the host hands the game what follows the prefix.
constexpr std::string_view kSocialIdPrefix = "fb";
constexpr const char* kProfileUnreadable = "profileUnreadable";
// A profile is a login and a friend list.
constexpr std::size_t kMaxProfileBytes = engine::JsonReader::kMiB;

// False for text that is too long or does not parse, and also for valid JSON whose root is an
// array or a plain value, so callers may look up members right away.
bool readObject(const std::string& text, std::size_t maxBytes, rapidjson::Document& document) {
    return engine::JsonReader::parse(text, maxBytes, document) && document.IsObject();
}

struct Login {
    std::string id, name, picture, email, friends;
};

constexpr const char* kPushTokenPrefix = "desktop-";

// FNV-1a, so one machine gets the same ids on every run and every machine its own.
std::uint64_t fnv1a(const std::string& text) {
    // The multiplication wraps modulo 2^64, which unsigned arithmetic guarantees. Stored and
    // printed ids depend on these constants and on the order of the two steps in the loop.
    std::uint64_t hash = 14695981039346656037ull;
    // Taking the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // flip the upper bits of the hash.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    // Sixteen digits and the closing NUL. Zero padding keeps the length fixed: 255 gives
    // "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The prefix is followed by decimal digits, so the result passes the id check of readProfile when
// the written profile is read back.
std::string defaultSocialId(const std::string& deviceId) {
    return std::string(kSocialIdPrefix) + std::to_string(fnv1a(deviceId));
}

// Indented, because the player reads and edits it.
std::string defaultProfile(const std::string& deviceId) {
    const std::string id = defaultSocialId(deviceId);
    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    writer.StartObject();
    writer.Key("id");
    writer.String(id.c_str(), static_cast<rapidjson::SizeType>(id.size()));
    writer.Key("name");
    writer.String(DesktopHost::kDefaultPlayerName);
    writer.Key("picture");
    writer.String("");
    writer.Key("email");
    writer.String("");
    writer.Key("friends");
    writer.StartArray();
    writer.EndArray();
    writer.EndObject();
    return out.GetString();
}

// The login reaches the game as C strings, which a NUL would cut short.
bool isCText(const rapidjson::Value& value) {
    return value.IsString() &&
           std::string_view(value.GetString(), value.GetStringLength()).find('\0') ==
               std::string_view::npos;
}

// An optional text member; false when it is there but not a text.
bool optionalText(const rapidjson::Value& profile, const char* name, std::string& out) {
    // A missing member leaves out as it was, which for a fresh Login is the empty text.
    const auto found = profile.FindMember(name);
    if (found == profile.MemberEnd()) return true;
    if (!isCText(found->value)) return false;
    out.assign(found->value.GetString(), found->value.GetStringLength());
    return true;
}

// What is wrong with the profile, or "" when it holds a login.
std::string readProfile(const std::string& text, Login& login) {
    // login is filled step by step, so after a failure it may be half filled and must not be used.
    rapidjson::Document profile;
    if (!readObject(text, kMaxProfileBytes, profile)) return "not a JSON object";
    const auto id = profile.FindMember("id");
    if (id == profile.MemberEnd() || !id->value.IsString()) return "no \"id\" text";
    if (!isCText(id->value)) return "the \"id\" holds a NUL";
    login.id.assign(id->value.GetString(), id->value.GetStringLength());
    // Something must follow the prefix: "fb12" passes and later reaches the game as "12", while
    // "fb" alone would leave an empty login id.
    if (!login.id.starts_with(kSocialIdPrefix) || login.id.size() == kSocialIdPrefix.size())
        return "the \"id\" must be \"" + std::string(kSocialIdPrefix) + "\" and the login's id";
    const auto name = profile.FindMember("name");
    if (name == profile.MemberEnd() || !name->value.IsString()) return "no \"name\" text";
    if (!isCText(name->value)) return "the \"name\" holds a NUL";
    login.name.assign(name->value.GetString(), name->value.GetStringLength());
    if (!optionalText(profile, "picture", login.picture) ||
        !optionalText(profile, "email", login.email))
        return "\"picture\" and \"email\" must be texts without a NUL";
    // A profile without friends still hands the game a valid JSON array.
    login.friends = "[]";
    const auto friends = profile.FindMember("friends");
    if (friends != profile.MemberEnd()) {
        if (!friends->value.IsArray()) return "\"friends\" must be an array";
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        // Writing the array out again makes it compact whatever the player's indentation, and the
        // writer escapes control characters, so no raw NUL can cut the text short. The entries
        // themselves are not checked.
        friends->value.Accept(writer);
        login.friends = out.GetString();
    }
    return "";
}

// An empty folder stays empty, so path() then yields names relative to the working directory and
// not to the root "/".
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

// The cast matters because std::isspace is undefined for negative char values.
std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// "de_DE.UTF-8" gives "DE": the territory of the locale the player runs the game in.
std::string countryFromLocale(const char* locale) {
    if (!locale) return "";
    const std::string text(locale);
    const auto underscore = text.find('_');
    if (underscore == std::string::npos) return "";
    std::string country;
    // Stops at the first character that is no letter, such as the '.' before the encoding.
    // "es_419" therefore collects nothing and "C.UTF-8" has no underscore; both give the empty
    // text.
    for (auto i = underscore + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalpha(c)) break;
        country.push_back(static_cast<char>(std::toupper(c)));
    }
    return country.size() == 2 ? country : "";
}

}  // namespace

// folder_ is declared before social_, so social_ receives the path with its slash already added.
// The callback puts what social_ reports into the same log as the game's calls.
DesktopHost::DesktopHost(std::string folder, std::chrono::milliseconds videoWait)
    : folder_(withSlash(std::move(folder))),
      videoWait_(videoWait),
      social_(folder_, [this](const std::string& what, const std::vector<std::string>& args) {
          onCall(what, args);
      }) {}

// Both kinds of thread must be joined here, because destroying a std::thread that is still
// joinable ends the program.
DesktopHost::~DesktopHost() {
    stopListening();
    waitForVideos();
}

void DesktopHost::waitForVideos() {
    for (auto& video : videos_) video.join();
    videos_.clear();
}

// Writes one line such as {"call":"shareApp","args":["2"]}. Line breaks inside an argument are
// escaped, so a call never spreads over two lines.
void DesktopHost::onCall(const std::string& method, const std::vector<std::string>& args) {
    rapidjson::StringBuffer line;
    rapidjson::Writer<rapidjson::StringBuffer> writer(line);
    writer.StartObject();
    writer.Key("call");
    writer.String(method.c_str(), static_cast<rapidjson::SizeType>(method.size()));
    writer.Key("args");
    writer.StartArray();
    for (const auto& arg : args) {
        writer.String(arg.c_str(), static_cast<rapidjson::SizeType>(arg.size()));
    }
    writer.EndArray();
    writer.EndObject();
    // The line is built before the lock is taken. out is declared after the lock and so closes
    // first, which gets the line to the file before another thread may append.
    std::lock_guard lock(logMutex_);
    std::ofstream out(path(kLogFile), std::ios::app);
    out << line.GetString() << '\n';
}

int DesktopHost::getPlatform() {
    return kPlatformCode;
}

std::string DesktopHost::getUUID() {
    std::ifstream in(kMachineIdFile);
    std::string id;
    // When the file is missing or empty, id stays empty and the fallback takes over.
    std::getline(in, id);
    id = trimmed(id);
    if (id.empty()) id = kFallbackDeviceId;
    std::error_code error;
    // Resolving the folder lets a relative and an absolute spelling of one place give the same id.
    // If that fails, the folder is hashed as it was given.
    const std::filesystem::path where = std::filesystem::weakly_canonical(folder_, error);
    return id + "-" + hex(fnv1a(error ? folder_ : where.string()));
}

// A host that listens for pushes answers with the token it listens for; otherwise with the token
// file's, when a person gave one.
std::string DesktopHost::getMessagingToken() {
    return pushes_ ? pushes_->getToken() : social_.messagingToken();
}

std::string DesktopHost::getCountryCode() {
    // The first variable that yields a country wins, not the first that is set: with LC_ALL=C and
    // LANG=de_DE.UTF-8 the answer is "DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto country = countryFromLocale(std::getenv(variable));
        if (!country.empty()) return country;
    }
    return kFallbackCountry;
}

std::string DesktopHost::getTimeStamp() {
    // The engine's clock, so the host's time is the game's, also when a test or a run fakes it.
    const auto now = static_cast<std::time_t>(engine::Clock::nowSeconds());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // Always UTC; second 0 gives "1970-01-01 00:00:00".
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::string DesktopHost::getPendingMPInvitation() {
    return pushes_ ? pushes_->takePendingInvitation() : "";
}

bool DesktopHost::isRewardVideoAvailable() {
    return true;
}

void DesktopHost::showRewardVideo(const std::string& placement) {
    TextCallHost::showRewardVideo(placement);
    // The thread copies the wait and touches no member. It stays in videos_ after it has finished,
    // until waitForVideos joins it.
    videos_.emplace_back([wait = videoWait_] {
        std::this_thread::sleep_for(wait);
        JNIHelper::handleWatchVideoCompleted();
    });
}

void DesktopHost::showFullscreenAd(const std::string& placement) {
    TextCallHost::showFullscreenAd(placement);
    JNIHelper::handleInterstitialDidShow();
}

void DesktopHost::restoreUserData(const std::string& userId) {
    TextCallHost::restoreUserData(userId);
    social_.restoreUserData(userId);
}

void DesktopHost::saveUserDataToCloud(const std::string& userId, const std::string& record) {
    TextCallHost::saveUserDataToCloud(userId, record);
    social_.saveUserDataToCloud(userId, record);
}

void DesktopHost::getPlayerData(const std::string& userId) {
    TextCallHost::getPlayerData(userId);
    social_.getPlayerData(userId);
}

void DesktopHost::searchFriend(const std::string& referenceNumber) {
    TextCallHost::searchFriend(referenceNumber);
    social_.searchFriend(referenceNumber);
}

void DesktopHost::assignReferenceNumber(const std::string& userId, const std::string& number) {
    TextCallHost::assignReferenceNumber(userId, number);
    social_.assignReferenceNumber(userId, number);
}

void DesktopHost::connectFacebook(bool interactive) {
    TextCallHost::connectFacebook(interactive);
    std::string text;
    if (!profileText(text)) return;
    Login login;
    const std::string problem = readProfile(text, login);
    if (!problem.empty()) {
        onCall(kProfileUnreadable, {path(kProfileFile), problem});
        return;
    }
    // The temporary made by substr lives until the call returns, which is enough because the entry
    // copies its texts at once.
    JNIHelper::handleFacebookConnectSuccess(login.id.substr(kSocialIdPrefix.size()).c_str(),
                                            login.name.c_str(), login.picture.c_str(),
                                            login.email.c_str(), login.friends.c_str());
}

bool DesktopHost::profileText(std::string& text) {
    const std::string file = path(kProfileFile);
    auto* files = engine::FileUtils::getInstance();
    if (files->readFile(file, text)) return true;
    std::error_code error;
    // An error while checking counts as "exists": only a file known to be missing may be replaced
    // by defaults, or a player's edited profile could be lost.
    if (std::filesystem::exists(file, error) || error) {
        onCall(kProfileUnreadable, {file, "cannot be read"});
        return false;
    }
    text = defaultProfile(getUUID());
    // The defaults still answer this login; the same ones come again next time.
    if (!files->writeStringToFile(text, file)) onCall("profileNotWritten", {file});
    return true;
}

void DesktopHost::downloadFile(const std::string& url, const std::string& target) {
    TextCallHost::downloadFile(url, target);
    // The failure callback holds its own copies of url and target, since it may run after this
    // call has returned and the references are gone.
    downloader_.download(
        url, target, [](const std::string&) { JNIHelper::handleDownloadTaskCompleted(); },
        [this, url, target](int errorCode, const std::string& message) {
            onCall("downloadFailed", {url, target, std::to_string(errorCode), message});
        });
}

bool DesktopHost::messageText(const std::string& file, const char* defaultFile, std::string& text) {
    const std::string named = file.empty() ? path(defaultFile) : file;
    if (engine::FileUtils::getInstance()->readFile(named, text)) return true;
    std::error_code error;
    // Silence is kept for a missing default file alone; a default file that exists but cannot be
    // read is logged like a named one.
    if (!file.empty() || std::filesystem::exists(named, error) || error) {
        onCall("fileUnreadable", {named});
    }
    return false;
}

bool DesktopHost::sendRemoteConfig(const std::string& file) {
    std::string text;
    if (!messageText(file, kRemoteConfigFile, text)) return false;
    // The text goes on unparsed, and as a C string it ends at the first NUL.
    JNIHelper::handleRemoteConfig(text.c_str());
    return true;
}

bool DesktopHost::sendGameParameters(const std::string& file) {
    std::string text;
    if (!messageText(file, kGameParametersFile, text)) return false;
    JNIHelper::handleGameParameterChanged(kGameParametersName, text.c_str());
    return true;
}

void DesktopHost::openDeepLink(const std::string& link) {
    JNIHelper::handleDDNADeepLink(link.c_str());
}

void DesktopHost::promptConsent() {
    JNIHelper::handlePromptConsent();
}

// A token from social_ comes first. The derived one hashes getUUID, so it stays the same between
// runs and differs between folders.
std::string DesktopHost::pushToken() {
    const std::string given = social_.messagingToken();
    return given.empty() ? kPushTokenPrefix + hex(fnv1a(getUUID())) : given;
}

void DesktopHost::listenForPushes(const std::string& pushFolder, std::chrono::milliseconds poll) {
    if (pushes_) return;
    // Must be set before the thread starts, as listen() uses pushes_ without a check. It is not
    // replaced afterwards, so both threads may read the pointer without a lock.
    pushes_ = std::make_unique<DesktopPushChannel>(pushFolder, pushToken());
    pushThread_ = std::thread([this, poll] { listen(poll); });
}

void DesktopHost::listen(std::chrono::milliseconds poll) {
    std::unique_lock lock(pushMutex_);
    while (!stopping_) {
        // Polling works without the lock, so stopListening can set the flag meanwhile.
        lock.unlock();
        const DesktopPushChannel::Delivery delivery = pushes_->poll();
        for (const std::string& file : delivery.unreadable) onCall("pushUnreadable", {file});
        // Several invitations in one delivery are announced once: three give one call.
        if (delivery.invitations > 0) JNIHelper::handleShowInvitationDialog();
        lock.lock();
        // Sleeps for the poll interval but wakes at once when stopping_ is set. The wait comes
        // after the work, so rounds lie slightly more than poll apart.
        pushWake_.wait_for(lock, poll, [this] { return stopping_; });
    }
}

void DesktopHost::stopListening() {
    // Covers a host that never listened and a second call after the join.
    if (!pushThread_.joinable()) return;
    {
        // Setting the flag under the mutex keeps the wake-up from slipping in between the thread's
        // check and its wait. The lock must be released before the join, because the thread needs
        // it to see the flag and leave.
        std::lock_guard lock(pushMutex_);
        stopping_ = true;
    }
    pushWake_.notify_all();
    pushThread_.join();
}
