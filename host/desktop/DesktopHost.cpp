#include "host/desktop/DesktopHost.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "host/JNIHelper.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

constexpr const char* kMachineIdFile = "/etc/machine-id";
constexpr const char* kFallbackDeviceId = "desktop";
constexpr const char* kFallbackCountry = "US";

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
    for (auto i = underscore + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalpha(c)) break;
        country.push_back(static_cast<char>(std::toupper(c)));
    }
    return country.size() == 2 ? country : "";
}

}  // namespace

DesktopHost::DesktopHost(std::string folder, std::chrono::milliseconds videoWait)
    : folder_(std::move(folder)), videoWait_(videoWait) {
    if (!folder_.empty() && folder_.back() != '/') folder_.push_back('/');
}

DesktopHost::~DesktopHost() {
    waitForVideos();
}

void DesktopHost::waitForVideos() {
    for (auto& video : videos_) video.join();
    videos_.clear();
}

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
    std::ofstream out(path(kLogFile), std::ios::app);
    out << line.GetString() << '\n';
}

int DesktopHost::getPlatform() {
    return kPlatformCode;
}

std::string DesktopHost::getUUID() {
    std::ifstream in(kMachineIdFile);
    std::string id;
    std::getline(in, id);
    id = trimmed(id);
    return id.empty() ? kFallbackDeviceId : id;
}

// A desktop has no push-messaging service.
std::string DesktopHost::getMessagingToken() {
    return "";
}

std::string DesktopHost::getCountryCode() {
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
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::string DesktopHost::getPendingMPInvitation() {
    return "";
}

bool DesktopHost::isRewardVideoAvailable() {
    return true;
}

void DesktopHost::showRewardVideo(const std::string& placement) {
    TextCallHost::showRewardVideo(placement);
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
    std::string text;
    if (!engine::FileUtils::getInstance()->readFile(path(kCloudFile), text)) return;
    rapidjson::Document cloud;
    cloud.Parse(text.c_str(), text.size());
    if (cloud.HasParseError() || !cloud.IsObject()) return;
    const auto found = cloud.FindMember(userId.c_str());
    if (found == cloud.MemberEnd() || !found->value.IsString()) return;
    JNIHelper::handleRestoreUserData(found->value.GetString());
}

void DesktopHost::saveUserDataToCloud(const std::string& userId, const std::string& record) {
    TextCallHost::saveUserDataToCloud(userId, record);
    auto* files = engine::FileUtils::getInstance();
    rapidjson::Document cloud;
    std::string text;
    if (files->readFile(path(kCloudFile), text)) {
        cloud.Parse(text.c_str(), text.size());
        if (cloud.HasParseError() || !cloud.IsObject()) {
            onCall("cloudFileUnreadable", {path(kCloudFile)});
            return;
        }
    } else {
        cloud.SetObject();
    }
    auto& alloc = cloud.GetAllocator();
    rapidjson::Value value(record.c_str(), static_cast<rapidjson::SizeType>(record.size()), alloc);
    const auto found = cloud.FindMember(userId.c_str());
    if (found != cloud.MemberEnd()) {
        found->value = value;
    } else {
        rapidjson::Value key(userId.c_str(), static_cast<rapidjson::SizeType>(userId.size()),
                             alloc);
        cloud.AddMember(key, value, alloc);
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    cloud.Accept(writer);
    files->writeStringToFile(out.GetString(), path(kCloudFile));
}
