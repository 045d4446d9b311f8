/*
 * Scene requests only edit the stack; the next tick compares its top with the running scene and
 * carries out the difference, as an immediate swap or as a fade. During a fade the transition
 * holds the outgoing scene while the incoming one is already the running scene, and finishing the
 * fade lets the first leave and tells the second that its entry is complete. The single instance
 * is created on first use and ends through destroyInstance, which empties the scenes while the
 * director can still be reached.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

Director* instance = nullptr;
constexpr float kOpaque = 255;

}  // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

Director* Director::getInstanceIfCreated() {
    return instance;
}

void Director::destroyInstance() {
    if (!instance) return;
    instance->tearDown();
    // Cleared first: nodes freed by the members' destructors must not reach a half-destroyed
    // director (Node's destructor then has nothing left to unregister from).
    Director* dying = std::exchange(instance, nullptr);
    delete dying;
    // Picks up what the destructors left in the pool. The queue is then emptied and reopened,
    // because end() closes it and a later director needs it accepting again.
    AutoreleasePool::getInstance().drain();
    MainThreadQueue::getInstance().clear();
    MainThreadQueue::getInstance().open();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::tearDown() {
    if (transition_.active) finishTransition();
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
    }
    for (auto& scene : stack_) scene->cleanup();
    // The running scene may have been popped or replaced since the last tick, so the loop above
    // would miss it; the check avoids a second cleanup when it is still stacked.
    if (running_ && !isInStack(running_.get())) running_->cleanup();
    stack_.clear();
    running_.reset();
    overlay_.reset();
    // Nodes removed during the teardown went to the pool; freeing them now, while the director
    // still exists, lets them unregister from the scheduler and the dispatcher.
    AutoreleasePool::getInstance().drain();
}

// Scenes.

void Director::runWithScene(Scene* scene) {
    if (stack_.empty()) {
        if (scene) stack_.emplace_back(scene);
        pendingFadeSeconds_ = 0;
    } else {
        replaceScene(scene);
    }
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    if (stack_.empty()) {
        stack_.emplace_back(scene);
    } else {
        // Only the top slot changes. A replaced scene that is running stays alive through running_
        // until the next tick lets it leave.
        stack_.back() = scene;
    }
    pendingFadeSeconds_ = std::max(fadeSeconds, 0.0f);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    pendingFadeSeconds_ = 0;
}

void Director::popScene() {
    // The last scene stays in the stack and running; only the loop ends.
    if (stack_.size() <= 1) {
        end();
        return;
    }
    stack_.pop_back();
    pendingFadeSeconds_ = 0;
}

void Director::popToRootScene() {
    while (stack_.size() > 1) stack_.pop_back();
    pendingFadeSeconds_ = 0;
}

bool Director::isInStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::leave(Scene* scene) {
    scene->onExit();
    // A scene covered by pushScene is still stacked, so it just exits and can enter again later; a
    // popped or replaced one is cleaned up for good.
    if (!isInStack(scene)) scene->cleanup();
}

void Director::applyPendingSceneChange() {
    Scene* target = stack_.empty() ? nullptr : stack_.back().get();
    // Comparing only the top means that a push and a pop between two ticks cancel out, and the
    // running scene notices nothing.
    if (!target || target == running_.get()) return;
    // A change asked for during a fade ends that fade first, so at most two scenes run at once.
    if (transition_.active) finishTransition();
    // Holds a reference across the change, since assigning running_ may drop the last other one.
    RefPtr<Scene> outgoing = running_;
    const float fade = std::exchange(pendingFadeSeconds_, 0.0f);
    running_ = target;
    if (outgoing && fade > 0) {
        startFade(outgoing.get(), target, fade);
    } else {
        if (outgoing) {
            outgoing->onExitTransitionDidStart();
            leave(outgoing.get());
        }
        target->onEnter();
        target->onEnterTransitionDidFinish();
    }
    if (observer_) observer_(outgoing.get(), target);
}

void Director::startFade(Scene* outgoing, Scene* incoming, float seconds) {
    transition_.active = true;
    transition_.outgoing = outgoing;
    transition_.duration = seconds;
    transition_.elapsed = 0;
    if (!overlay_) overlay_ = LayerColor::create(Color4B::BLACK);
    // The overlay is reused from fade to fade, so it is sized anew in case the design size has
    // changed.
    overlay_->setContentSize(getVisibleSize());
    overlay_->setOpacity(0);
    eventDispatcher_->setTouchEnabled(false);
    outgoing->onExitTransitionDidStart();
    incoming->onEnter();
}

void Director::stepTransition(float dt) {
    if (!transition_.active) return;
    transition_.elapsed += dt;
    // The tolerance ends a fade whose summed steps land just short of the duration.
    if (transition_.elapsed + Action::kTimeEpsilon >= transition_.duration) {
        finishTransition();
        return;
    }
    // To black over the first half, back from black over the second.
    const double half = transition_.duration / 2.0;
    // For a fade of 1 second, half is 0.5: at 0.25 and at 0.75 the darkness is 0.5 and the opacity
    // 127, and at 0.5 it peaks at 255.
    const double darkness = transition_.elapsed < half
                                ? transition_.elapsed / half
                                : (transition_.duration - transition_.elapsed) / half;
    overlay_->setOpacity(static_cast<std::uint8_t>(darkness * kOpaque));
}

void Director::finishTransition() {
    RefPtr<Scene> outgoing = std::move(transition_.outgoing);
    // Reset before the scene callbacks run, so that they already see the fade as over.
    transition_ = Transition{};
    leave(outgoing.get());
    eventDispatcher_->setTouchEnabled(true);
    if (running_) running_->onEnterTransitionDidFinish();
}

Scene* Director::getDrawnScene() const {
    // The switch falls on the midpoint where stepTransition makes the overlay fully opaque, which
    // hides the change of scene.
    if (transition_.active && transition_.elapsed < transition_.duration / 2)
        return transition_.outgoing.get();
    return running_.get();
}

Node* Director::getTransitionOverlay() const {
    return transition_.active ? overlay_.get() : nullptr;
}

void Director::end() {
    ended_ = true;
    MainThreadQueue::getInstance().close();
}

// Screen.

void Director::setDesignResolutionSize(float width, float height) {
    designSize_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
}

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
}

Size Director::getWinSize() const {
    // A design size with either side at zero counts as unset.
    return designSize_.width > 0 && designSize_.height > 0 ? designSize_ : frameSize_;
}

float Director::getFrameScaleX() const {
    const Size win = getWinSize();
    return win.width > 0 && frameSize_.width > 0 ? frameSize_.width / win.width : 1;
}

float Director::getFrameScaleY() const {
    const Size win = getWinSize();
    return win.height > 0 && frameSize_.height > 0 ? frameSize_.height / win.height : 1;
}

void Director::setContentScaleFactor(float factor) {
    if (factor > 0) contentScaleFactor_ = factor;
}

void Director::setAnimationInterval(float seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

// Frames.

void Director::tick(float dt) {
    // Tested only on entry: when a timer or action calls end(), the current tick still completes
    // its steps and draws.
    if (ended_ || animationStopped_) return;
    dt = std::max(dt, 0.0f);
    applyPendingSceneChange();
    // Queued work, actions and timers run after the scene change, so a change they ask for waits
    // for the next tick.
    MainThreadQueue::getInstance().drain();
    actionManager_->update(dt);
    scheduler_->update(dt);
    stepTransition(dt);
    AutoreleasePool::getInstance().drain();
    ++totalFrames_;
    frameTime_ += dt;
    // Nothing is drawn until a first scene runs. The fade has already been stepped, so scene and
    // overlay match this frame's time.
    if (renderer_ && running_) renderer_(getDrawnScene(), getTransitionOverlay());
}

}  // namespace engine
