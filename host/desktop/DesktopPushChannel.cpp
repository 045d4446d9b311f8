/*
 * Turns push files found in a folder into one pending invitation. poll() lists the folder and has
 * read() sort each new file by token and action; it removes the files for this token and remembers
 * the others in seen_, so that they are not opened again. A fresh invitation goes to pending_,
 * which takePendingInvitation() empties. Both methods share pending_ under mutex_, while seen_ is
 * used by poll() alone and has no lock.
 */
#include "host/desktop/DesktopPushChannel.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/base/JsonReader.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace fs = std::filesystem;

namespace {

// The server takes push bodies of at most 8 KiB; a payload is smaller still.
constexpr std::size_t kMaxPushBytes = 64 * engine::JsonReader::kKiB;
// The server writes "<name>.tmp" and renames it to "<name>.json" once complete.
constexpr const char* kPushExtension = ".json";

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A file whose time cannot be read counts as fresh, so an error here does not cost an invitation.
// The limit itself is still fresh: at an age of exactly 120 seconds a push is shown, at 121 it is
// not.
bool tooOld(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - written > DesktopPushChannel::kMaxAge;
}

}  // namespace

DesktopPushChannel::DesktopPushChannel(std::string folder, std::string token)
    : folder_(std::move(folder)), token_(std::move(token)) {}

DesktopPushChannel::Kind DesktopPushChannel::read(const std::string& path,
                                                  std::string& invitation) const {
    std::string text;
    rapidjson::Document push;
    if (!readText(path, text) || !engine::JsonReader::parse(text, kMaxPushBytes, push) ||
        !push.IsObject()) {
        return Kind::kNotAPush;
    }
    // The address is checked before the content: a file for another token is kOthers even without
    // "data", while one for this token without "data" is kOther, which poll() removes.
    const auto to = push.FindMember("to");
    if (to == push.MemberEnd() || !to->value.IsString()) return Kind::kNotAPush;
    if (std::string(to->value.GetString(), to->value.GetStringLength()) != token_) {
        return Kind::kOthers;
    }
    const auto data = push.FindMember("data");
    if (data == push.MemberEnd() || !data->value.IsObject()) return Kind::kOther;
    const auto action = data->value.FindMember("action");
    if (action == data->value.MemberEnd() || !action->value.IsString() ||
        std::string(action->value.GetString()) != kInviteAction) {
        return Kind::kOther;
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    data->value.Accept(writer);
    invitation.assign(out.GetString(), out.GetSize());
    return Kind::kInvitation;
}

DesktopPushChannel::Delivery DesktopPushChannel::poll() {
    Delivery delivery;
    std::error_code error;
    // The paths are gathered before the first removal, so poll() does not change the folder while
    // iterating over it. A missing folder only sets error and yields no paths.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.path().extension() == kPushExtension) names.insert(entry.path().string());
    }
    // The names begin with the time of delivery, so the order is the order of sending.
    for (const std::string& path : names) {
        if (seen_.contains(path)) continue;
        std::string invitation;
        const Kind kind = read(path, invitation);
        if (kind == Kind::kNotAPush || kind == Kind::kOthers) {
            if (kind == Kind::kNotAPush) delivery.unreadable.push_back(path);
            seen_.insert(path);
            continue;
        }
        // The age must be taken before the removal: afterwards the file's time could not be read
        // and tooOld() would call the push fresh.
        const bool stale = tooOld(path);
        // A file that stays (no right to remove it) must not be delivered again.
        if (!fs::remove(path, error)) seen_.insert(path);
        if (kind != Kind::kInvitation || stale) continue;
        std::lock_guard lock(mutex_);
        // Two fresh invitations in one poll are counted as 2, but the later path overwrites the
        // earlier one here.
        pending_ = std::move(invitation);
        ++delivery.invitations;
    }
    // Forget what the other hosts have taken meanwhile.
    std::erase_if(seen_, [&](const std::string& path) { return !names.contains(path); });
    return delivery;
}

std::string DesktopPushChannel::takePendingInvitation() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, {});
}
