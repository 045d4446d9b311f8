// Scheduler: the frame clock's timers. A timer belongs to a target (a node, or any object such as
// the game-wide state) and carries a string key, unique per target.
//
// Promises:
// - scheduleOnce fires once, in the first update in which its elapsed time reaches the delay.
// - schedule fires at most once per update whenever its elapsed time reaches the interval, and
//   keeps the remainder (interval 0: every update).
// - Scheduling a key that is already pending for the same target changes nothing: the pending
//   timer keeps its time and callback.
// - Timers fire in the order they were scheduled. A timer scheduled during update() starts
//   counting in the next update; one unscheduled during update() does not fire after that.
// - Timers of a paused target keep their elapsed time and do not advance. A timer scheduled with
//   paused = true waits for resumeTarget. unscheduleAllForTarget also forgets that the target was
//   paused, so a new object at the same address starts clean.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule(Callback callback, const void* target, float interval, const std::string& key,
                  bool paused = false);
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key,
                      bool paused = false);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Advances every timer by dt and fires those that are due.
    void update(float dt);

private:
    struct Timer {
        Callback callback;
        const void* target = nullptr;
        std::string key;
        float interval = 0;
        // Double, so that frames of 1/60 s add up to a whole interval without drifting short.
        double elapsed = 0;
        bool once = false;
        bool paused = false;
        bool removed = false;
    };
    void add(Callback callback, const void* target, float interval, const std::string& key,
             bool paused, bool once);
    Timer* find(const std::string& key, const void* target);
    const Timer* find(const std::string& key, const void* target) const;

    std::vector<Timer> timers_;
    // Timers scheduled during update(): kept apart so that the timer whose callback is running is
    // never moved by a growing vector, and joined to timers_ when the update ends.
    std::vector<Timer> added_;
    std::vector<const void*> pausedTargets_;
    bool updating_ = false;
};

}  // namespace engine
