/*
 * Counts frame time for callbacks identified by target and key, and calls them from update. Timers
 * scheduled during update wait in added_ and join timers_ once the loop is over. Removal only sets
 * a flag, and update drops flagged timers at its end, so lookups and pause changes have to cover
 * both lists.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Action.h"

namespace engine {

void Scheduler::schedule(Callback callback, const void* target, float interval,
                         const std::string& key, bool paused) {
    add(std::move(callback), target, interval, key, paused, false);
}

void Scheduler::scheduleOnce(Callback callback, const void* target, float delay,
                             const std::string& key, bool paused) {
    add(std::move(callback), target, delay, key, paused, true);
}

void Scheduler::add(Callback callback, const void* target, float interval, const std::string& key,
                    bool paused, bool once) {
    // A live timer with the same key and target wins, and the new callback and interval are
    // dropped. Unscheduling first makes room at once, since find skips flagged timers.
    if (!callback || find(key, target)) return;
    Timer timer;
    timer.callback = std::move(callback);
    timer.target = target;
    timer.key = key;
    timer.interval = std::max(interval, 0.0f);
    timer.once = once;
    timer.paused = paused || isTargetPaused(target);
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

Scheduler::Timer* Scheduler::find(const std::string& key, const void* target) {
    return const_cast<Timer*>(std::as_const(*this).find(key, target));
}

const Scheduler::Timer* Scheduler::find(const std::string& key, const void* target) const {
    for (const auto* list : {&timers_, &added_})
        for (const Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* t = find(key, target)) t->removed = true;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (t.target == target) t.removed = true;
    // The pause mark goes too, so timers added later for the same address do not start paused.
    std::erase(pausedTargets_, target);
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list) t.removed = true;
    pausedTargets_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(key, target) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = true;
}

// Timers that were scheduled with paused set start running here as well, not just those stopped by
// pauseTarget.
void Scheduler::resumeTarget(const void* target) {
    std::erase(pausedTargets_, target);
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Indexing, not iterators: callbacks may schedule (into added_) or unschedule (a flag), but
    // timers_ itself neither grows nor shrinks until the loop is over.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.paused) continue;
        t.elapsed += dt;
        // Frames of 1/60 s never sum exactly to an interval; the same slack as actions keeps a
        // timer of n frames from firing one frame late.
        if (t.elapsed + Action::kTimeEpsilon < t.interval) continue;
        // Read before the interval is taken off: with interval 0.5 and 0.6 s elapsed, the callback
        // gets 0.6 and 0.1 is carried over.
        const auto firedAfter = static_cast<float>(t.elapsed);
        if (t.once) {
            // Flagged before the call, so the callback can schedule the same key again.
            t.removed = true;
        } else {
            // A timer fires at most once per update: interval 0.1 and a step of 0.25 give one call
            // and carry 0.15. The max removes the tiny negative rest that the slack can leave. A
            // zero interval fires on every update.
            t.elapsed = t.interval > 0 ? std::max(t.elapsed - t.interval, 0.0) : 0.0;
        }
        t.callback(firedAfter);
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    for (Timer& t : added_)
        if (!t.removed) timers_.push_back(std::move(t));
    added_.clear();
}

}  // namespace engine
