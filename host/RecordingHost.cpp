/*
 * Records each call as a name with its arguments and hands back scripted values. The getters here
 * and the calls inherited from TextCallHost all end in onCall, so calls_ holds them in one common
 * order.
 */
#include "host/RecordingHost.h"

#include "host/JNIHelper.h"

// previous_ is declared last, so the other members are ready before setHost makes this object
// reachable.
RecordingHost::RecordingHost() : previous_(JNIHelper::setHost(this)) {}

RecordingHost::~RecordingHost() {
    // Recorders must be destroyed in reverse order of construction; otherwise the later one would
    // put back a host that is already gone.
    JNIHelper::setHost(previous_);
}

std::vector<RecordingHost::Call> RecordingHost::callsTo(const std::string& method) const {
    std::vector<Call> found;
    for (const auto& call : calls_) {
        if (call.method == method) found.push_back(call);
    }
    return found;
}

void RecordingHost::onCall(const std::string& method, const std::vector<std::string>& args) {
    calls_.push_back({method, args});
}

int RecordingHost::getPlatform() {
    onCall("getPlatform", {});
    return platform;
}
std::string RecordingHost::getUUID() {
    onCall("getUUID", {});
    return uuid;
}
std::string RecordingHost::getMessagingToken() {
    onCall("getMessagingToken", {});
    return messagingToken;
}
std::string RecordingHost::getCountryCode() {
    onCall("getCountryCode", {});
    return countryCode;
}
std::string RecordingHost::getTimeStamp() {
    onCall("getTimeStamp", {});
    return timeStamp;
}
std::string RecordingHost::getPendingMPInvitation() {
    onCall("getPendingMPInvitation", {});
    return pendingMPInvitation;
}
bool RecordingHost::isRewardVideoAvailable() {
    onCall("isRewardVideoAvailable", {});
    return rewardVideoAvailable;
}
