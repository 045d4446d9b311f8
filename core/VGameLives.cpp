#include <algorithm>
#include <limits>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/GameLinks.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"

namespace {

// A lost life comes back this much before a full period, so that the reminder and the heart agree
// even when the check runs a little late.
constexpr std::int64_t kLostLifeHeadStart = 10;
constexpr const char* kDeclinePath = "/decline/";

std::string lifeKey(int slot) {
    return keys::LIFE_STATUS_PREFIX + std::to_string(slot);
}

constexpr int kFullHeart = 100;

// The heart pictures come in a few fill levels; a heart shows the highest level it has reached.
struct FillStep {
    float below;
    int level;
};
constexpr FillStep kFillSteps[] = {{1.0f, 0}, {10.0f, 20}, {42.0f, 30}, {75.0f, 50}, {99.0f, 75}};

// The fill level of a heart whose life is secondsLeft away.
int fillLevel(std::int64_t secondsLeft, int period) {
    const float x = static_cast<float>(secondsLeft) / static_cast<float>(period) * 100.0f;
    const float y = (x > 0.0f && x < 100.0f) ? 100.0f - x : 0.0f;
    for (const FillStep& step : kFillSteps) {
        if (y < step.below) return step.level;
    }
    return kFullHeart;
}

}  // namespace

std::int64_t VGame::getTimeInSecForLives() {
    return engine::Clock::nowMilliseconds() / 1000;
}

std::int64_t VGame::getLiveStatus(int slot) const {
    // Stores written before the slots grew to 64 bits hold 32-bit integers; both read the same.
    return store_->getInt64ForKey(lifeKey(slot), kLifeAvailable);
}

void VGame::setLiveStatus(int slot, std::int64_t value) {
    store_->setInt64ForKey(lifeKey(slot), value);
    scheduleUserDefaultFlush();
    sendCustomEvent(events::EVENT_LIVE_RESTORED);
}

int VGame::getNoOfLivesAvailable() const {
    int available = 0;
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        if (getLiveStatus(slot) == kLifeAvailable) ++available;
    }
    return available;
}

int VGame::getLifePeriod() const {
    // The period comes from remote configuration; a non-positive one would make every life
    // return at once and the heart levels divide by zero.
    const int period = store_->getIntegerForKey(keys::LIFE_REGEN_TIME, kDefaultLifePeriod);
    return period > 0 ? period : kDefaultLifePeriod;
}

void VGame::lostALive() {
    const std::int64_t now = getTimeInSecForLives();
    const int period = getLifePeriod();
    std::int64_t latest = now;
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        const std::int64_t status = getLiveStatus(slot);
        if (status != kLifeAvailable) latest = std::max(latest, status);
    }
    // A slot at the end of time (a damaged store) keeps the next life there instead of wrapping
    // it round to a life that is due at once.
    const std::int64_t wait = period - kLostLifeHeadStart;
    constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();
    const std::int64_t returns =
        wait > 0 && latest > kEndOfTime - wait ? kEndOfTime : latest + wait;
    for (int slot = kLifeSlots; slot >= 1; --slot) {
        if (getLiveStatus(slot) != kLifeAvailable) continue;
        setLiveStatus(slot, returns);
        askForLivesFullReminder(returns - now);
        return;
    }
    askForLivesFullReminder(latest - now);
}

void VGame::checkLives() {
    const std::int64_t now = getTimeInSecForLives();
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        const std::int64_t status = getLiveStatus(slot);
        if (status != kLifeAvailable && status <= now) {
            setLiveStatus(slot, kLifeAvailable);
            return;
        }
    }
}

void VGame::restoreALive() {
    int earliest = 0;
    std::int64_t earliestTime = 0;
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        const std::int64_t status = getLiveStatus(slot);
        // On a tie the later slot wins, so the lives fill from slot 1 upwards.
        if (status != kLifeAvailable && (earliest == 0 || status <= earliestTime)) {
            earliest = slot;
            earliestTime = status;
        }
    }
    if (earliest == 0) return;
    setLiveStatus(earliest, kLifeAvailable);

    const std::int64_t now = getTimeInSecForLives();
    const int period = getLifePeriod();
    std::int64_t pending = 0;
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        if (getLiveStatus(slot) == kLifeAvailable) continue;
        ++pending;
        setLiveStatus(slot, now + pending * period);
    }
    // The re-timing moved the moment the last life is back, and the reminder with it.
    if (pending > 0) askForLivesFullReminder(pending * period);
}

std::vector<int> VGame::getLivesPercentage() const {
    const std::int64_t now = getTimeInSecForLives();
    const int period = getLifePeriod();
    constexpr std::int64_t kAvailableOrder = -1;
    std::vector<std::int64_t> secondsLeft;
    for (int slot = 1; slot <= kLifeSlots; ++slot) {
        const std::int64_t status = getLiveStatus(slot);
        if (status == kLifeAvailable) {
            secondsLeft.push_back(kAvailableOrder);
        } else if (status > now) {
            secondsLeft.push_back(status - now);
        }
    }
    std::sort(secondsLeft.begin(), secondsLeft.end());
    std::vector<int> levels;
    levels.reserve(secondsLeft.size());
    for (const std::int64_t left : secondsLeft) {
        levels.push_back(left == kAvailableOrder ? kFullHeart : fillLevel(left, period));
    }
    return levels;
}

void VGame::askForLivesFullReminder(std::int64_t seconds) const {
    const auto& schedule = GameLinks::get().scheduleHeartFullPush;
    if (!schedule) return;
    // A slot far in the future (a damaged store) must not wrap round to a reminder in the past.
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    schedule(static_cast<int>(std::clamp(seconds, kMin, kMax)));
}

void VGame::scheduleDeclineMatch(bool arm) {
    // One timer per room, so that a second challenge declined within the delay does not take the
    // first one's place: the room id is taken now, not when the timer fires.
    const std::string roomId = store_->getStringForKey(keys::PENDING_INVITATION_ROOM_ID);
    const std::string key = std::string(kDeclineKey) + ":" + roomId;
    if (!arm) {
        scheduler_->unschedule(key, this);
        return;
    }
    scheduler_->scheduleOnce([this, roomId](float) { sendDecline(roomId); }, this, kDeclineDelay,
                             key);
}

void VGame::sendDecline(const std::string& roomId) {
    sendCustomEvent(events::EVENT_INVITATION_DECLINED);
    const std::string host = engine::Settings::getInstance().getString(
        settingkeys::MATCH_HOST, settingkeys::MATCH_HOST_DEFAULT);
    engine::HttpRequest request;
    request.setUrl("http://" + host + kDeclinePath + engine::percentEncode(roomId));
    request.setRequestType(engine::HttpRequest::Type::POST);
    engine::HttpClient::getInstance().send(request);
}
