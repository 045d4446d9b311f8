// LivesHearts: the five small hearts the story and stage lists show in their headers, each an
// empty heart with a bar of the full one filled to the life's level, and the touch area over them
// that opens the current-lives dialog.
//
// Promises: the hearts are redrawn only from a list of five levels, so a moment in which a life
// is due but not yet freed keeps the previous drawing; the touch area is added once.
//
// Thread rules: main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

class LivesHearts {
public:
    static constexpr const char* kHeartPrefix = "live_";
    static constexpr const char* kTouchName = "lives_touch";

    LivesHearts() = delete;

    // Redraws the hearts on parent at height y; false when levels does not hold five.
    static bool draw(engine::Node* parent, float y, const std::vector<int>& levels);
    // The touch area on parent at height y, or nullptr when parent already has it.
    static engine::Node* addTouchArea(engine::Node* parent, float y);
    static std::string heartName(int heart) { return kHeartPrefix + std::to_string(heart + 1); }
};
