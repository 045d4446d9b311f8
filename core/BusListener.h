// BusListener: one node's end of the event bus: a listener for the engine custom event that every
// VGame::sendCustomEvent posts, attached to the node with scene-graph priority, so that it hears
// the names in the node's drawing order while it is attached. Screens and dialogs attach it when
// they enter the running scene and detach it when they leave.
//
// Thread rules: main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine

class BusListener {
public:
    BusListener();
    ~BusListener();
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // Replaces an earlier attachment.
    void attach(engine::Node* node, std::function<void(const std::string& name)> onName);
    void detach();

private:
    engine::RefPtr<engine::EventListenerCustom> listener_;
};
