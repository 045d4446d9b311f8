// DesktopPushChannel: the desktop's stand-in for a phone's push-messaging service. A match server
// on this machine without a push gateway delivers every push as a file of its own in its delivery
// folder ("pushes/" in its data folder: one compact JSON payload with "to", "priority", "data" and
// "notification"); the channel takes the files addressed to its own messaging token, as a phone
// receives the pushes sent to its token.
//
// Promises:
// - A push for this token is taken once and its file removed, as a delivered message is gone from
//   the service. A push whose "data" is an invitation to a match ("action" "multiplayer_invite")
//   becomes the pending invitation, its "data" as compact JSON text; a later one replaces it.
//   Other pushes for this token (the started-playing notice) are only removed.
// - A push older than kMaxAge when first seen is removed without being shown: its invite room has
//   expired long since, as a phone's service drops messages past their time to live.
// - Files for other tokens are left for their own hosts and read only once. A file that is not a
//   push (no JSON object with a text "to") is left alone, reported once by poll() and not read
//   again.
//
// Thread rules: poll() on one thread at a time (the host's listening thread);
// takePendingInvitation() from any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class DesktopPushChannel {
public:
    static constexpr std::chrono::seconds kMaxAge{120};
    static constexpr const char* kInviteAction = "multiplayer_invite";

    struct Delivery {
        // Invitations taken by this poll.
        int invitations = 0;
        // Files that are not pushes, each reported by the first poll that saw it.
        std::vector<std::string> unreadable;
    };

    // folder: the server's delivery folder (it need not exist yet); token: this device's
    // messaging token, which must not be empty.
    DesktopPushChannel(std::string folder, std::string token);

    Delivery poll();
    // The pending invitation's JSON text, or "" when there is none; it is then no longer pending.
    std::string takePendingInvitation();

    const std::string& getFolder() const { return folder_; }
    const std::string& getToken() const { return token_; }

private:
    enum class Kind { kNotAPush, kOthers, kInvitation, kOther };
    Kind read(const std::string& path, std::string& invitation) const;

    std::string folder_;
    std::string token_;
    // Files already read that stay in the folder: other tokens' pushes and non-pushes.
    std::set<std::string> seen_;
    std::mutex mutex_;
    std::string pending_;
};
