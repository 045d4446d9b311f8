/*
 * Builds a fresh engine for a test and drives it by hand. The constructor tears down leftover
 * singletons, then sets up files, clock, random seed and director; the destructor tears them down
 * again. advance() runs the engine loop on a FramePlatform, which moves frameSeconds_ and, with
 * clockBaseMs_ added, the fake wall clock. Touches and keys go straight to the director's
 * dispatcher, and node queries walk the running scene.
 */
#include "tests/harness/Harness.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/Loop.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/TextureCache.h"

namespace engine::testing {

namespace {

// typeid on the dereferenced pointer gives the node's actual class; on null it would throw, so
// null gives an empty name.
std::string className(const Node* node) {
    if (!node) return "";
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so free() has to release it.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// Adds a node before its children, so when a parent and its child both match, find() returns the
// parent.
void collect(Node* node, const std::function<bool(const Node*)>& pred, std::vector<Node*>& out) {
    if (pred(node)) out.push_back(node);
    for (Node* child : node->sortedChildren()) collect(child, pred, out);
}

void resetEngine() {
    // First, so the loader's thread has stopped before the files it reads through go.
    TextureCache::destroyInstance();
    Director::destroyInstance();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    AutoreleasePool::getInstance().drain();
    MainThreadQueue::getInstance().clear();
    MainThreadQueue::getInstance().open();
}

}  // namespace

// The loop's platform in a test: no input of its own (the test feeds the dispatcher), and a clock
// that is the frame time, reaching each frame's time at once and moving the fake wall clock along.
class Harness::FramePlatform : public Platform {
public:
    explicit FramePlatform(Harness& harness) : harness_(harness) {}

    bool pollInput() override { return true; }
    double now() override { return harness_.frameSeconds_; }
    void waitUntil(double time) override {
        harness_.frameSeconds_ = time;
        // Computed from the total frame time, so rounding does not add up: at 1/60 s a frame the
        // clock reads 17 ms, then 33 ms past the base, not 34.
        Clock::setFake(harness_.clockBaseMs_ + std::llround(time * 1000.0));
    }

private:
    Harness& harness_;
};

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options) {
    resetEngine();
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(writable_.path());
    if (options.assetPaths.empty()) {
        files->setSearchPaths({WG_ASSET_SOURCE_DIR, WG_ASSET_BUILD_DIR});
    } else {
        files->setSearchPaths(options.assetPaths);
    }
    Clock::setFake(options.clockStartMs);
    clockBaseMs_ = options.clockStartMs;
    seedRandom(options.seed);

    Director* director = Director::getInstance();
    director->setFrameSize(options.designSize.width, options.designSize.height);
    director->setDesignResolutionSize(options.designSize.width, options.designSize.height);
    director->setSceneChangeObserver(
        [this](Scene*, Scene* to) { sceneChanges_.push_back(className(to)); });
}

Harness::~Harness() {
    // Runs while the members still exist, since the observer and listeners hold this and the
    // engine's writable path is the temporary folder.
    resetEngine();
    Clock::clearFake();
}

void Harness::advance(float seconds) {
    const float interval = Director::getInstance()->getAnimationInterval();
    FramePlatform platform(*this);
    // Rounds to whole frames, and at least one: with a 1/60 s interval, 0.1 s is 6 frames and 0 s
    // is still 1.
    run(platform, {.frames = std::max(1L, std::lround(seconds / interval))});
}

bool Harness::advanceUntil(const std::function<bool()>& pred, float maxSeconds) {
    // Tests pred before each frame, so nothing ticks if it already holds; pred is called again for
    // the result and should have no side effects.
    for (float waited = 0; !pred() && waited < maxSeconds; waited += kFrame) frame();
    return pred();
}

void Harness::touchDown(const Vec2& p, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, p);
}

void Harness::touchMove(const Vec2& p, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(id, p);
}

void Harness::touchUp(const Vec2& p, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, p);
}

void Harness::tap(const Vec2& p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}

void Harness::tap(const Node* node) {
    const Size& size = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
}

void Harness::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(from);
    // Starts at 1 because touchDown is already at from: with 8 steps over 80 points the moves land
    // at 10, 20 and so on up to 80.
    for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / steps));
    touchUp(to);
}

void Harness::pressKey(KeyCode key) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyPressed(key);
    dispatcher->dispatchKeyReleased(key);
}

Scene* Harness::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

std::vector<Node*> Harness::findAll(const std::function<bool(const Node*)>& pred) const {
    std::vector<Node*> found;
    if (Scene* scene = runningScene()) collect(scene, pred, found);
    return found;
}

Node* Harness::find(const std::function<bool(const Node*)>& pred) const {
    std::vector<Node*> found = findAll(pred);
    return found.empty() ? nullptr : found.front();
}

Node* Harness::findByName(const std::string& name) const {
    return find([&](const Node* n) { return n->getName() == name; });
}

Node* Harness::findByTag(int tag) const {
    return find([&](const Node* n) { return n->getTag() == tag; });
}

// Events dispatched before this call are not recorded.
void Harness::recordEvents(const std::string& eventName) {
    Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        eventName, [this](EventCustom* event) {
            events_.push_back({event->getEventName(), event->getUserData()});
        });
}

std::vector<std::string> Harness::eventData(const std::string& eventName) const {
    std::vector<std::string> data;
    for (const RecordedEvent& e : events_)
        if (e.name == eventName) data.push_back(e.data);
    return data;
}

void Harness::setClockMs(std::int64_t ms) {
    // Moves the base so that the next frame goes on from ms: with 2 s of frame time, setting 10000
    // gives a base of 8000. Without it the next frame would return to the old timeline.
    clockBaseMs_ = ms - std::llround(frameSeconds_ * 1000.0);
    Clock::setFake(ms);
}

std::int64_t Harness::clockMs() const {
    return Clock::nowMilliseconds();
}

}  // namespace engine::testing
