// RecordingHost: the host stand-in for tests. It keeps every call the game makes, in order, with
// its arguments as texts (numbers in decimal, bools as "true"/"false"), and answers the calls that
// return something with what the test scripted in its public fields. It never calls back on its
// own: a test plays the host's answers through JNIHelper's native entries.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

#include "host/TextCallHost.h"

class RecordingHost : public TextCallHost {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call& other) const = default;
    };

    // Installs itself with JNIHelper for its lifetime and puts back the host installed before.
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& method) const;
    void clear() { calls_.clear(); }

    // Scripted answers.
    int platform = 0;
    std::string uuid;
    std::string messagingToken;
    std::string countryCode;
    std::string timeStamp;
    std::string pendingMPInvitation;
    bool rewardVideoAvailable = false;

    int getPlatform() override;
    std::string getUUID() override;
    std::string getMessagingToken() override;
    std::string getCountryCode() override;
    std::string getTimeStamp() override;
    std::string getPendingMPInvitation() override;
    bool isRewardVideoAvailable() override;

protected:
    void onCall(const std::string& method, const std::vector<std::string>& args) override;

private:
    std::vector<Call> calls_;
    HostApp* previous_ = nullptr;
};
