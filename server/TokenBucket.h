// TokenBucket: a rate limit of `rate` events a second with bursts of up to `burst`.
//
// Thread rules: none of its own; its owner serialises the calls.
#pragma once

#include <algorithm>
#include <chrono>

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst)
        : rate_(rate), burst_(burst), tokens_(burst), last_(Clock::now()) {}

    // Takes one token; false when there is none, and then nothing is taken.
    bool take(Clock::time_point now = Clock::now()) {
        refill(now);
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }
    bool empty(Clock::time_point now = Clock::now()) {
        refill(now);
        return tokens_ < 1;
    }
    // A bucket that has refilled completely holds nothing worth keeping.
    bool full(Clock::time_point now = Clock::now()) {
        refill(now);
        return tokens_ >= burst_;
    }

private:
    void refill(Clock::time_point now) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        tokens_ = std::min(burst_, tokens_ + elapsed * rate_);
    }

    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};
