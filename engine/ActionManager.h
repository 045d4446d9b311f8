// ActionManager: steps every running action once a frame, in the order the actions were started.
// Actions of a paused target (a node that is not running) keep their state and do not step.
// Actions may be added or removed while the manager steps; a removed action is not stepped again
// and an action started during the step begins stepping in the next frame. A finished action is
// stopped and released. The manager retains each action's target while the action is on it, so
// a node that an action removes from the scene lives until the step is over.
//
// Thread rules: main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on target.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        RefPtr<Node> target;
        bool paused = false;
        bool removed = false;
    };
    // Stops the entry's action and marks it for release by purge().
    static void retire(Entry& entry);
    // Releases retired entries. Releasing may destroy nodes, whose destructors call back into the
    // manager, so entries leave the list before they are released.
    void purge();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
