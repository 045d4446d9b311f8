/*
 * Limits connections, failed logins and requests for each address, and pushes for each token.
 * Entries are created on first use, and sweep drops those that are back in their starting state.
 * Each public method holds mutex_ for its whole run, so the maps are shared under one lock.
 */
#include "server/AddressLimits.h"

namespace {
constexpr double SECONDS_PER_MINUTE = 60;
}

AddressLimits::AddressLimits(const ServerSettings& settings) : settings_(settings) {}

// The caller must already hold mutex_. The reference points into the map, so it must not be kept
// after the lock is released, when sweep may erase the entry.
AddressLimits::Address& AddressLimits::entry(const std::string& address) {
    auto found = addresses_.find(address);
    if (found != addresses_.end()) return found->second;
    Address fresh{0,
                  TokenBucket(settings_.authFailuresPerMinute / SECONDS_PER_MINUTE,
                              settings_.authFailureBurst),
                  TokenBucket(settings_.pushesPerMinutePerAddress / SECONDS_PER_MINUTE,
                              settings_.pushBurstPerAddress)};
    return addresses_.emplace(address, fresh).first->second;
}

bool AddressLimits::openConnection(const std::string& address) {
    std::lock_guard lock(mutex_);
    Address& a = entry(address);
    // A refused connection is not counted, so closeConnection belongs only to successful opens.
    if (a.connections >= settings_.maxConnectionsPerAddress) return false;
    ++a.connections;
    return true;
}

void AddressLimits::closeConnection(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto found = addresses_.find(address);
    if (found != addresses_.end() && found->second.connections > 0) --found->second.connections;
}

bool AddressLimits::authBlocked(const std::string& address) {
    std::lock_guard lock(mutex_);
    // Only looks; authFailed spends the token, so successful logins cost nothing.
    return entry(address).authFailures.empty();
}

void AddressLimits::authFailed(const std::string& address) {
    std::lock_guard lock(mutex_);
    entry(address).authFailures.take();
}

bool AddressLimits::takeRequest(const std::string& address) {
    std::lock_guard lock(mutex_);
    return entry(address).requests.take();
}

bool AddressLimits::takePushToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto found = tokens_.find(token);
    if (found == tokens_.end())
        found =
            tokens_
                .emplace(token, TokenBucket(settings_.pushesPerMinutePerToken / SECONDS_PER_MINUTE,
                                            settings_.pushBurstPerToken))
                .first;
    return found->second.take();
}

void AddressLimits::sweep() {
    std::lock_guard lock(mutex_);
    const auto now = TokenBucket::Clock::now();
    for (auto a = addresses_.begin(); a != addresses_.end();) {
        Address& entry = a->second;
        // A full bucket equals a fresh one, so erasing loses nothing. Open connections keep the
        // entry, or their count would be lost.
        const bool idle =
            entry.connections == 0 && entry.authFailures.full(now) && entry.requests.full(now);
        a = idle ? addresses_.erase(a) : std::next(a);
    }
    for (auto t = tokens_.begin(); t != tokens_.end();)
        t = t->second.full(now) ? tokens_.erase(t) : std::next(t);
}
