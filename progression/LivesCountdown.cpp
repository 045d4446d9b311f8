/*
 * Works on the return times in the life slots, where kLifeAvailable marks a life that is there and
 * other values are times to compare with now. The functions keep no state: they read or write the
 * slots of the game they are given.
 */
#include "progression/LivesCountdown.h"

#include <algorithm>

#include "core/VGame.h"

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr const char* kCountdownPrefix = "Lives regenerate slowly over time - ";

}  // namespace

std::optional<std::int64_t> LivesCountdown::earliestReturn(const VGame& game) {
    std::optional<std::int64_t> earliest;
    for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
        const std::int64_t status = game.getLiveStatus(slot);
        if (status == VGame::kLifeAvailable) continue;
        if (!earliest || status < *earliest) earliest = status;
    }
    return earliest;
}

std::string LivesCountdown::text(std::int64_t secondsLeft) {
    return kCountdownPrefix + std::to_string(secondsLeft / kSecondsPerMinute) + "m " +
           std::to_string(secondsLeft % kSecondsPerMinute) + "s";
}

bool LivesCountdown::isOutOfReach(std::int64_t secondsLeft, int lifePeriod) {
    // With a life period of 600 seconds the limit is 6060, as 660 is less; with 7200 it is 7260.
    return secondsLeft >= std::max<std::int64_t>(kMinUnreachable, lifePeriod + kSecondsPerMinute);
}

void LivesCountdown::freeAll(VGame& game) {
    for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
        game.setLiveStatus(slot, VGame::kLifeAvailable);
    }
}

void LivesCountdown::freeDue(VGame& game, std::int64_t now) {
    for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) {
        const std::int64_t status = game.getLiveStatus(slot);
        // A return time equal to now already counts as due.
        if (status != VGame::kLifeAvailable && status <= now) {
            game.setLiveStatus(slot, VGame::kLifeAvailable);
        }
    }
}
