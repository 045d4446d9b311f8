#include "progression/DailyChallenge.h"

#include <cstdlib>

#include "core/VGame.h"
#include "engine/storage/UserDefault.h"
#include "rapidjson/document.h"

namespace {

constexpr const char* kExpiresKey = "challenges_expires_in";
constexpr const char* kPendingKey = "challenges_pending_to_show";
constexpr const char* kCompletedPrefix = "chal_completed_";
constexpr const char* kEmptyQueue = "[]";
constexpr int kNone = -1;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

std::string completedKey(int index) {
    return kCompletedPrefix + std::to_string(index);
}

}  // namespace

std::string DailyChallenge::s_CheckedProgressedWord;

void DailyChallenge::start() {}

void DailyChallenge::stop() {}

bool DailyChallenge::isChallengesExpired() {
    const long long expiry = std::atoll(store()->getStringForKey(kExpiresKey, "").c_str());
    return expiry == 0 || VGame::getTimeInMins() > expiry;
}

void DailyChallenge::setChallengeCompleted(int index, bool queue) {
    if (isChallengeCompleted(index)) return;
    store()->setBoolForKey(completedKey(index), true);
    if (!queue) return;
    std::string pending = store()->getStringForKey(kPendingKey, kEmptyQueue);
    if (pending == kEmptyQueue) {
        pending = "[" + std::to_string(index) + "]";
    } else {
        pending.pop_back();
        pending += "," + std::to_string(index) + "]";
    }
    store()->setStringForKey(kPendingKey, pending);
    VGame::getInstance()->scheduleUserDefaultFlush();
}

bool DailyChallenge::isChallengeCompleted(int index) {
    return store()->getBoolForKey(completedKey(index), false);
}

int DailyChallenge::popPendingCompletedChallenge() {
    const std::string pending = store()->getStringForKey(kPendingKey, kEmptyQueue);
    rapidjson::Document queue;
    queue.Parse(pending.c_str(), pending.size());
    if (queue.HasParseError() || !queue.IsArray() || queue.Empty() ||
        !queue[queue.Size() - 1].IsInt())
        return kNone;
    const int last = queue[queue.Size() - 1].GetInt();
    store()->setStringForKey(kPendingKey, queue.Size() == 1
                                              ? std::string(kEmptyQueue)
                                              : pending.substr(0, pending.rfind(',')) + "]");
    VGame::getInstance()->scheduleUserDefaultFlush();
    return last;
}

void DailyChallenge::progressChallenge(const std::string&, int, int, const std::string&,
                                       const std::string&) {}

void DailyChallenge::checkWordUsed(const std::string&) {}
