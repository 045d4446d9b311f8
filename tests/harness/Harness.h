// Harness: a whole engine set up for one test — a temporary writable folder, the game's asset
// folders (or a test's own), a fake wall clock, a seeded random generator, and frame time that
// moves only when the test advances it. Input is fed through the real dispatcher, so a test taps,
// drags and presses keys as a player would.
//
// One Harness at a time; its destructor tears the engine's singletons down, so the next test
// starts from nothing. Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Event.h"
#include "tests/engine/TempFolder.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace engine::testing {

class Harness {
public:
    struct Options {
        // Search paths for assets; empty: the game's authored and generated asset folders.
        std::vector<std::string> assetPaths;
        std::int64_t clockStartMs = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
        std::uint32_t seed = 1;
        Size designSize{800, 1200};
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kFrame = 1.0f / 60;

    // Ticks the director in frames of 1/60 s until `seconds` of frame time have passed; the fake
    // wall clock moves with it.
    void advance(float seconds);
    void frame() { advance(kFrame); }
    // Ticks until pred() holds or maxSeconds of frame time have passed; returns pred().
    bool advanceUntil(const std::function<bool()>& pred, float maxSeconds);

    // Touch input in design points (world space).
    void touchDown(const Vec2& p, int id = 0);
    void touchMove(const Vec2& p, int id = 0);
    void touchUp(const Vec2& p, int id = 0);
    void tap(const Vec2& p, int id = 0);
    // Taps the centre of the node's bounding box in world space.
    void tap(const Node* node);
    void drag(const Vec2& from, const Vec2& to, int steps = 8);
    void pressKey(KeyCode key);
    void pressBack() { pressKey(KeyCode::KEY_BACK); }

    // Node queries over the running scene, depth first in drawing order; nullptr when none.
    Node* findByName(const std::string& name) const;
    Node* findByTag(int tag) const;
    std::vector<Node*> findAll(const std::function<bool(const Node*)>& pred) const;
    Node* find(const std::function<bool(const Node*)>& pred) const;
    Scene* runningScene() const;

    // Custom events dispatched since construction (or clearEvents), as (name, payload).
    struct RecordedEvent {
        std::string name;
        std::string data;
    };
    void recordEvents(const std::string& eventName);
    const std::vector<RecordedEvent>& events() const { return events_; }
    std::vector<std::string> eventData(const std::string& eventName) const;
    void clearEvents() { events_.clear(); }

    // Every scene change, as the class name of the incoming scene (typeid name, demangled).
    const std::vector<std::string>& sceneChanges() const { return sceneChanges_; }

    const std::string& writablePath() const { return writable_.path(); }
    void setClockMs(std::int64_t ms);
    std::int64_t clockMs() const;

private:
    enginetest::TempFolder writable_;
    std::int64_t clockBaseMs_ = 0;
    double frameSeconds_ = 0;
    std::vector<RecordedEvent> events_;
    std::vector<std::string> sceneChanges_;
};

}  // namespace engine::testing
