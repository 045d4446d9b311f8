/*
 * Keeps a list of running actions and steps them in the order they were added. Removal has two
 * stages: retire() stops an action and marks its entry, and purge() takes marked entries off the
 * list. While update() runs, purge() does nothing, so indexes stay valid until the closing purge.
 * Lookups therefore skip entries marked as removed.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: an action needs both an action and a target");
        return;
    }
    // A retired entry does not count, so an action removed during an update can be added again
    // before the purge.
    for (const Entry& entry : entries_) {
        if (entry.action == action && !entry.removed) {
            log("ActionManager: the action is already running");
            return;
        }
    }
    Entry entry;
    entry.action = action;
    entry.target = target;
    entry.paused = paused;
    // Listed before it starts, so that code run by startWithTarget() already finds it.
    entries_.push_back(std::move(entry));
    action->startWithTarget(target);
}

void ActionManager::retire(Entry& entry) {
    if (entry.removed) return;
    // Marked before stop(), so that a nested removal of the same entry returns at once.
    entry.removed = true;
    // An action that was already stopped from inside has no target left.
    if (entry.action->getTarget()) entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.action == action) retire(entry);
    }
    purge();
}

// Removes only the first match, the one added earliest.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target && !entry.removed && entry.action->getTag() == tag) {
            retire(entry);
            break;
        }
    }
    purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) retire(entry);
    }
    purge();
}

void ActionManager::removeAllActions() {
    for (Entry& entry : entries_) retire(entry);
    purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries_) {
        if (entry.target.get() == target && !entry.removed && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.target.get() == target && !e.removed; }));
}

// Affects only actions already listed; later ones take their state from addAction(). During an
// update, it also holds back the target's entries not yet reached.
void ActionManager::pauseTarget(Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) entry.paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) entry.paused = false;
    }
}

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Actions added by the steps below land after `count` and wait for the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        // A copy, since a step may add entries and so move the list.
        const RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // Looked up by index again, since the step may have moved the list or retired this very
        // entry.
        if (!entries_[i].removed && action->isDone()) retire(entries_[i]);
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    if (updating_) return;
    std::vector<Entry> retired;
    // Stable, so that the remaining actions keep their stepping order.
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.removed; });
    std::move(keep, entries_.end(), std::back_inserter(retired));
    entries_.erase(keep, entries_.end());
    // `retired` is released here, after the list is consistent again.
}

}  // namespace engine
