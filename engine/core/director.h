// Director: runs the scene, the frame and the input queue.
//
// One frame (mainLoop), in this order:
//   1. input queued since the last frame is dispatched (lifecycle events,
//      then touches and key releases in the order they came; touches and keys
//      are dropped while a transition runs);
//   2. unless paused: actions advance by dt, then scheduled callbacks run;
//   3. a pending scene replacement takes effect: the old scene exits (its
//      actions, schedules and listeners stop for good), the new one enters;
//   4. the renderer callback, if any, draws; then nodes removed during the
//      frame are destroyed, and after a replacement (or the end of a
//      transition) the images no live node uses are released.
// While the frame loop is stopped (stopAnimation) mainLoop only delivers
// lifecycle events; the first frame after startAnimation has dt = 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Scene;
class Scheduler;

/// The tiled fade: the outgoing picture, cut into tiles, fades out in a
/// sweep from the bottom-left corner to the top-right corner.
struct TransitionTiledFade {
    float seconds = 0.5f;
    int columns = 12;
    int rows = 16;

    /// Opacity 0..1 of tile (column, row) (row 0 at the bottom) at
    /// `progress` 0..1 of the transition.
    float tileOpacity(float progress, int column, int row) const;
};

/// What the renderer needs while a transition runs: draw the running (new)
/// scene, then the outgoing scene's picture through the tiles on top.
struct TransitionState {
    Scene* outgoing = nullptr;
    TransitionTiledFade fade;
    float elapsed = 0;
    float progress() const { return fade.seconds > 0 ? elapsed / fade.seconds : 1.0f; }
};

enum class LifecycleEvent { ENTER_BACKGROUND, ENTER_FOREGROUND };

/// The one director.
class Director {
  public:
    static Director* getInstance();

    /// Drops every scene, node, action, schedule, listener and queued event
    /// and restores the defaults (the view is kept). For tests and restarts.
    void reset();

    // --- view ---------------------------------------------------------------
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view);
    /// The design size once set, else the frame size (0 × 0 without a view).
    Size getWinSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getVisibleSize() const { return getWinSize(); }

    // --- scenes -------------------------------------------------------------
    /// The first scene: it enters at once. If a scene already runs, this is a
    /// replacement.
    void runWithScene(std::unique_ptr<Scene> scene);
    /// Takes effect at step 3 of the current frame (or of the next frame when
    /// called outside one). The last request in a frame wins.
    void replaceScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, const TransitionTiledFade& transition);
    Scene* getRunningScene() const { return running_.get(); }
    /// The transition in progress, or nullptr.
    const TransitionState* getTransition() const;

    // --- run state ----------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// Asks the program to exit after the current frame.
    void end();
    bool shouldEnd() const { return ending_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // --- frame --------------------------------------------------------------
    /// One frame with `dt` seconds since the previous one (see the file
    /// comment).
    void mainLoop(float dt);
    /// Frames run so far.
    uint64_t getFrameCount() const { return frame_; }
    /// The dt used by the last frame.
    float getDeltaTime() const { return lastDt_; }
    /// Sum of the dt of every frame run.
    double getTotalTime() const { return totalTime_; }
    /// Step 4; receives the scene to draw.
    void setRenderer(std::function<void(Scene*)> renderer) { renderer_ = std::move(renderer); }

    // --- input queue --------------------------------------------------------
    void queueTouch(int id, TouchPhase phase, Vec2 viewPoint);
    void queueKeyRelease(KeyCode code);
    void queueLifecycle(LifecycleEvent event);
    size_t queuedInputCount() const { return queue_.size(); }

    // --- engine parts -------------------------------------------------------
    ActionManager& getActionManager() { return *actions_; }
    Scheduler& getScheduler() { return *scheduler_; }
    EventDispatcher* getEventDispatcher() { return dispatcher_.get(); }
    /// Keeps a removed node alive until the end of the frame.
    void releaseLater(std::unique_ptr<Node> node);

  private:
    Director();
    ~Director();
    struct Input {
        enum class Kind { TOUCH, KEY, LIFECYCLE } kind;
        int id;
        TouchPhase phase;
        Vec2 point;
        KeyCode key;
        LifecycleEvent lifecycle;
    };
    void dispatchInput(bool lifecycleOnly);
    void applyPendingScene();
    void enterScene(std::unique_ptr<Scene> scene);
    void releaseGraveyard();

    std::unique_ptr<GLView> view_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> pending_;
    bool pendingHasTransition_ = false;
    TransitionTiledFade pendingTransition_;
    std::unique_ptr<Scene> outgoing_;
    TransitionState transition_;
    bool inTransition_ = false;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Input> queue_;
    std::function<void(Scene*)> renderer_;
    bool paused_ = false;
    bool ending_ = false;
    bool animating_ = true;
    bool zeroNextDt_ = true;
    bool stats_ = false;
    float interval_ = 1.0f / 60.0f;
    float lastDt_ = 0;
    double totalTime_ = 0;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool scenesChanged_ = false;
};

}  // namespace engine
