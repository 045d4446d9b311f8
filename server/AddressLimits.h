// AddressLimits: what the server counts per remote address and per push token: open connections
// (capped), failed authentications and push or decline requests (rate-limited).
//
// Promises: an address or token that is back to its full allowance is forgotten by sweep(), so
// the tables stay as small as the traffic of the last minutes.
//
// Thread rules: any thread; one mutex, held only for a look-up. Never on a relay's path.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "server/ServerSettings.h"
#include "server/TokenBucket.h"

class AddressLimits {
public:
    explicit AddressLimits(const ServerSettings& settings);

    // false when the address already has the most connections it may have.
    bool openConnection(const std::string& address);
    void closeConnection(const std::string& address);

    // Whether the address has used up its failed authentications for now.
    bool authBlocked(const std::string& address);
    void authFailed(const std::string& address);

    // One HTTP request (a push or a decline) of the address; false when over its rate.
    bool takeRequest(const std::string& address);
    // One push to the token; false when over its rate.
    bool takePushToken(const std::string& token);

    void sweep();

private:
    struct Address {
        int connections = 0;
        TokenBucket authFailures;
        TokenBucket requests;
    };
    Address& entry(const std::string& address);

    const ServerSettings settings_;
    std::mutex mutex_;
    std::unordered_map<std::string, Address> addresses_;
    std::unordered_map<std::string, TokenBucket> tokens_;
};
