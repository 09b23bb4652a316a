/*
 * Owns the scenes, the input queue and the frame loop, and ties them together in mainLoop().
 * Requests made at any moment are only recorded: replaceScene() fills pending_, the queue
 * functions append to queue_, and releaseLater() parks nodes in graveyard_. mainLoop() then takes
 * these up at fixed points, so a handler can ask for a new scene or remove a node without
 * destroying what is still in use. A replaced scene either goes straight to the graveyard or stays
 * in outgoing_ until its fade has run out.
 */
#include "engine/core/director.h"

#include <algorithm>

#include "engine/core/action_manager.h"
#include "engine/core/application.h"
#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/texture_cache.h"
#include "engine/services/json.h"
#include "engine/services/trace.h"

namespace engine {

float TransitionTiledFade::tileOpacity(float progress, int column, int row) const {
    // Each tile fades over a window of the transition; windows start in the
    // order of the tile's distance from the bottom-left corner, so the
    // vanishing sweeps to the top-right corner and is over at progress 1.
    constexpr float kWindow = 0.35f;
    // The largest tile distance, 11 + 15 = 26 for a 12 × 16 grid. The floor of 1 prevents a
    // division by zero for a single tile.
    int span = std::max(1, (columns - 1) + (rows - 1));
    float d = static_cast<float>(column + row) / static_cast<float>(span);
    // Starts are squeezed into the first 0.65 so that the last window ends exactly at 1. Tile (0,
    // 0) is gone at progress 0.35; tile (5, 8) has d = 0.5 and start 0.325, so at progress 0.5 it
    // is half faded; tile (11, 15) only begins at 0.65.
    float start = d * (1.0f - kWindow);
    float f = (progress - start) / kWindow;
    return 1.0f - std::clamp(f, 0.0f, 1.0f);
}

Director* Director::getInstance() {
    // Never destroyed: nodes released at exit still unregister through it.
    static Director* d = new Director;
    return d;
}

Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      scheduler_(std::make_unique<Scheduler>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::reset() {
    pending_.reset();
    // Scenes leave the tree while the action manager, scheduler and dispatcher are still
    // populated; those are emptied afterwards, which also catches whatever the exits left behind.
    if (running_) running_->exitTree();
    if (outgoing_) outgoing_->exitTree();
    running_.reset();
    outgoing_.reset();
    inTransition_ = false;
    transition_ = {};
    graveyard_.clear();
    actions_->removeAll();
    scheduler_->removeAll();
    dispatcher_->removeAllEventListeners();
    queue_.clear();
    renderer_ = nullptr;
    paused_ = false;
    ending_ = false;
    animating_ = true;
    zeroNextDt_ = true;
    stats_ = false;
    interval_ = 1.0f / 60.0f;
    lastDt_ = 0;
    totalTime_ = 0;
    frame_ = 0;
    inFrame_ = false;
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    view_ = std::move(view);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{0, 0};
}

// --- scenes -------------------------------------------------------------------

namespace {
std::string screenName(Scene* scene) {
    // A scene with a screen layer is traced under that layer's class name, otherwise under its
    // own.
    if (Layer* l = scene->getScreenLayer()) return std::string(l->className());
    return std::string(scene->className());
}
}  // namespace

void Director::enterScene(std::unique_ptr<Scene> scene) {
    // Set before enterTree(), so code run on entry already gets this scene from getRunningScene().
    // The trace line follows the entry and anything traced during it.
    running_ = std::move(scene);
    running_->enterTree();
    Trace::emit("scene", Json::object({{"name", screenName(running_.get())}}));
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // A scene still waiting in pending_ counts too: the new one then takes its place instead of
    // entering at once.
    if (running_ || pending_) {
        replaceScene(std::move(scene));
        return;
    }
    Trace::emit("director", Json::object({{"op", "run"}}));
    enterScene(std::move(scene));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    Trace::emit("director", Json::object({{"op", "replace"}, {"transition", "none"}}));
    // Overwriting destroys an earlier request's scene, which has not entered.
    pending_ = std::move(scene);
    // Keeps the fade of an overwritten request from applying to this one.
    pendingHasTransition_ = false;
}

void Director::replaceScene(std::unique_ptr<Scene> scene, const TransitionTiledFade& transition) {
    if (!scene) return;
    Trace::emit("director", Json::object({{"op", "replace"},
                                          {"transition", "tiled_fade"},
                                          {"duration", transition.seconds}}));
    pending_ = std::move(scene);
    pendingHasTransition_ = true;
    pendingTransition_ = transition;
}

const TransitionState* Director::getTransition() const {
    return inTransition_ ? &transition_ : nullptr;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // Both pointers are emptied first, so getRunningScene() returns nullptr while the old scene
    // exits.
    std::unique_ptr<Scene> next = std::move(pending_);
    std::unique_ptr<Scene> old = std::move(running_);
    if (old) old->exitTree();
    // A replacement during a fade cuts that fade short; its picture is given up and the scene that
    // was fading in becomes the old one.
    if (outgoing_) releaseLater(std::move(outgoing_));
    inTransition_ = false;
    // A fade needs a scene to fade from and a positive length; otherwise this is a plain swap.
    if (old && pendingHasTransition_ && pendingTransition_.seconds > 0) {
        // The old scene stays only as a picture for the renderer.
        outgoing_ = std::move(old);
        inTransition_ = true;
        transition_ = TransitionState{outgoing_.get(), pendingTransition_, 0};
    } else if (old) {
        releaseLater(std::move(old));
    }
    // Cleared before the new scene enters, so a replacement requested during that entry keeps its
    // own transition for the next frame.
    pendingHasTransition_ = false;
    enterScene(std::move(next));
    scenesChanged_ = true;
}

// --- run state ----------------------------------------------------------------

void Director::pause() {
    Trace::emit("director", Json::object({{"op", "pause"}}));
    paused_ = true;
}

void Director::resume() {
    Trace::emit("director", Json::object({{"op", "resume"}}));
    paused_ = false;
}

void Director::end() {
    Trace::emit("director", Json::object({{"op", "end"}}));
    ending_ = true;
}

void Director::stopAnimation() {
    Trace::emit("director", Json::object({{"op", "stop_animation"}}));
    animating_ = false;
}

void Director::startAnimation() {
    Trace::emit("director", Json::object({{"op", "start_animation"}}));
    // Calling this while already running must not cost the next frame its dt.
    if (!animating_) zeroNextDt_ = true;
    animating_ = true;
}

void Director::setAnimationInterval(float seconds) {
    if (seconds > 0) interval_ = seconds;
}

// --- input --------------------------------------------------------------------

void Director::queueTouch(int id, TouchPhase phase, Vec2 viewPoint) {
    // The kind decides which fields are read; the key and lifecycle values here are mere fillers.
    queue_.push_back(Input{Input::Kind::TOUCH, id, phase, viewPoint, KeyCode::NONE,
                           LifecycleEvent::ENTER_BACKGROUND});
}

void Director::queueKeyRelease(KeyCode code) {
    queue_.push_back(
        Input{Input::Kind::KEY, 0, TouchPhase::BEGAN, {}, code, LifecycleEvent::ENTER_BACKGROUND});
}

void Director::queueLifecycle(LifecycleEvent event) {
    queue_.push_back(Input{Input::Kind::LIFECYCLE, 0, TouchPhase::BEGAN, {}, KeyCode::NONE, event});
}

void Director::dispatchInput(bool lifecycleOnly) {
    if (queue_.empty()) return;
    std::vector<Input> batch;
    // Handlers may queue more input while the batch is walked, so the loop runs over its own
    // vector and the additions wait for the next frame.
    batch.swap(queue_);
    std::vector<Input> kept;
    for (size_t i = 0; i < batch.size(); ++i) {
        const Input& in = batch[i];
        if (in.kind == Input::Kind::LIFECYCLE) {
            if (Application* app = Application::getInstance()) {
                if (in.lifecycle == LifecycleEvent::ENTER_BACKGROUND)
                    app->applicationDidEnterBackground();
                else
                    app->applicationWillEnterForeground();
            }
            continue;
        }
        // While the loop is stopped, touches and keys wait for it to run.
        if (lifecycleOnly || !animating_) {
            // The flag is read again for each entry: if a handler stops the loop midway, the rest
            // of the batch is kept in order.
            kept.push_back(in);
            continue;
        }
        if (inTransition_) continue;  // no input reaches a scene mid-transition
        if (in.kind == Input::Kind::TOUCH) {
            // Hit testing needs design coordinates, but the dispatcher also receives the raw view
            // point. Without a view the two are the same.
            Vec2 design = view_ ? view_->convertViewToDesign(in.point) : in.point;
            dispatcher_->dispatchTouch(in.id, in.phase, design, in.point);
        } else {
            dispatcher_->dispatchKey(in.key, true);
        }
    }
    // Anything queued by the handlers themselves goes after what was kept.
    kept.insert(kept.end(), queue_.begin(), queue_.end());
    queue_.swap(kept);
}

// --- frame --------------------------------------------------------------------

void Director::releaseLater(std::unique_ptr<Node> node) {
    if (node) graveyard_.push_back(std::move(node));
}

void Director::releaseGraveyard() {
    while (!graveyard_.empty()) {
        // Destroying a node may park further nodes, so each round empties a local vector and the
        // loop repeats until none are left.
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(graveyard_);
        dead.clear();
    }
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        // A stopped loop leaves the frame count and the clock alone, yet still frees removed
        // nodes.
        dispatchInput(true);
        releaseGraveyard();
        return;
    }
    ++frame_;
    inFrame_ = true;
    // Besides a restart, this covers the first frame of all, and a negative dt counts as 0.
    if (zeroNextDt_ || dt < 0) dt = 0;
    zeroNextDt_ = false;
    dispatchInput(false);
    // Checked again because an input handler may have just stopped the loop. The frame is then
    // counted, but time does not advance and nothing is updated or drawn.
    if (animating_) {
        lastDt_ = dt;
        totalTime_ += dt;
        // Pausing also freezes a running fade, though total time still grows and a pending scene
        // still takes effect.
        if (!paused_) {
            actions_->update(dt, frame_);
            scheduler_->update(dt, frame_);
            if (inTransition_) {
                transition_.elapsed += dt;
                // A new fade is set up later in the frame, so it is first drawn at elapsed 0. With
                // 0.5 seconds and a dt of 0.25 it ends on the second unpaused frame after that.
                if (transition_.elapsed >= transition_.fade.seconds) {
                    inTransition_ = false;
                    transition_ = {};
                    releaseLater(std::move(outgoing_));
                    scenesChanged_ = true;
                }
            }
        }
        applyPendingScene();
        // Runs after the swap, so a new scene is drawn in the very frame it enters.
        if (renderer_ && running_) renderer_(running_.get());
    }
    releaseGraveyard();
    if (scenesChanged_) {
        // Only now is the old scene gone, and with it its hold on its images.
        scenesChanged_ = false;
        TextureCache::getInstance()->releaseUnused();
    }
    inFrame_ = false;
}

}  // namespace engine
