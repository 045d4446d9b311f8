// Director: the one frame loop. It owns the scheduler, the action manager and the event
// dispatcher, keeps the stack of scenes, knows the screen's sizes, and runs one frame per tick:
//   1. apply a pending scene change (the outgoing scene leaves, the incoming one enters);
//   2. drain the main-thread queue;
//   3. step the actions;
//   4. fire the due timers;
//   5. step a running fade;
//   6. drain the autorelease pool;
//   7. draw, when a renderer is attached.
//
// Promises:
// - Scene changes asked for between frames (runWithScene, replaceScene, pushScene, popScene) take
//   effect at the start of the next tick; only the scene on top of the stack then enters, so a
//   scene replaced before it ever ran never enters.
// - A scene dropped from the stack is cleaned up and released; one pushed over stays in the stack
//   but leaves (its timers, actions and listeners pause) until it is on top again.
// - A fade: the incoming scene enters when the fade starts and the outgoing one leaves when it
//   ends; touches are dropped in between. getRunningScene() is the incoming scene from the start.
// - While the animation is stopped or after end(), tick does nothing at all.
// - Screen sizes use the exact-fit policy: the whole design area is visible, stretched to the
//   frame, so the win size and the visible size are the design size and the origin is (0, 0).
//
// Thread rules: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class LayerColor;
class Node;
class Scene;
class Scheduler;

class Director {
public:
    // Draws one frame: the scene to show and, during a fade, the overlay to draw over it.
    using Renderer = std::function<void(Scene* scene, Node* overlay)>;
    using SceneChangeObserver = std::function<void(Scene* from, Scene* to)>;

    static Director* getInstance();
    // The director when one exists, without creating one (for destructors running at shutdown).
    static Director* getInstanceIfCreated();
    // Exits, cleans up and releases every scene, then drops the scheduler, the action manager and
    // the dispatcher with everything they hold. The next getInstance() starts from scratch.
    static void destroyInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Scenes. Each retains the scene it is given.
    void runWithScene(Scene* scene);
    // fadeSeconds 0: at once; otherwise through a fade to black and back of that duration.
    void replaceScene(Scene* scene, float fadeSeconds = 0);
    void pushScene(Scene* scene);
    // Popping the last scene ends the loop, as there would be nothing left to show.
    void popScene();
    // Drops every scene above the bottom one, so that a following replaceScene leaves one scene.
    void popToRootScene();
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return transition_.active; }
    // The scene a renderer should draw this frame: during a fade, the outgoing one for its first
    // half.
    Scene* getDrawnScene() const;
    // The fade's overlay while one runs, else nullptr.
    Node* getTransitionOverlay() const;

    // Ends the frame loop for good: ticks do nothing and the main-thread queue stops accepting.
    void end();
    bool isEnded() const { return ended_; }
    void stopAnimation() { animationStopped_ = true; }
    void startAnimation() { animationStopped_ = false; }
    bool isAnimationStopped() const { return animationStopped_; }

    // Screen.
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return designSize_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    // The design size once one is set, else the frame size.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Frame pixels per design point on each axis (1 while either size is unknown).
    float getFrameScaleX() const;
    float getFrameScaleY() const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Non-positive intervals are ignored.
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }

    // Frames.
    void tick(float dt);
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    // Seconds of frame time ticked so far.
    double getFrameTime() const { return frameTime_; }
    void setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }
    void setSceneChangeObserver(SceneChangeObserver observer) { observer_ = std::move(observer); }

private:
    Director();
    ~Director();

    void applyPendingSceneChange();
    void startFade(Scene* outgoing, Scene* incoming, float seconds);
    void stepTransition(float dt);
    void finishTransition();
    // The scene leaves; when it is no longer in the stack it is cleaned up as well.
    void leave(Scene* scene);
    bool isInStack(const Scene* scene) const;
    void tearDown();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    float pendingFadeSeconds_ = 0;

    struct Transition {
        bool active = false;
        RefPtr<Scene> outgoing;
        float duration = 0;
        double elapsed = 0;
    };
    Transition transition_;
    RefPtr<LayerColor> overlay_;

    bool ended_ = false;
    bool animationStopped_ = false;
    Size designSize_;
    Size frameSize_;
    float contentScaleFactor_ = 1;
    float animationInterval_ = 1.0f / 60;
    std::uint64_t totalFrames_ = 0;
    double frameTime_ = 0;
    Renderer renderer_;
    SceneChangeObserver observer_;
};

}  // namespace engine
