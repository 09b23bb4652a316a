// The headless harness: runs an Application without a window, on a virtual
// clock, and lets a test (or a script) drive it and look at what happened.
//
//     GameApp app;
//     engine::headless::Harness h(app, {.frame = {1536, 2048}, .seed = 7});
//     h.launch();                        // t = 0: initGLContextAttrs, then launch
//     h.wait(1.5);                       // 90 frames of 1/60 s
//     h.tap(384, 600);                   // design point, origin bottom left
//     h.tap(h.findNode("playButton"));   // or the centre of a node
//     EXPECT_EQ(h.sceneName(), "LevelScr");
//     EXPECT_EQ(h.events("sound")[0]["name"].asString(), "category_selection_1.mp3");
//
// Time: each frame runs the director's mainLoop with dt = the director's
// animation interval, then the clock advances by that interval. So the
// first frame after launch runs at t = 0 (its dt counts as 0 anyway), and
// after n frames t = n intervals. The trace's `t` is this clock.
//
// Input: points are design points (768 x 1024 once the game has set its
// design resolution); they are converted to view coordinates (origin top
// left, device pixels) through the GL view and queued on the director like
// real touches, so they reach the game exactly as a device's would. Every
// input call then runs one frame, so its event has been dispatched when the
// call returns (tap: down, frame, up, frame).
//
// Isolation: the constructor resets the director (and drops its view), the
// stored settings (a fresh temporary data folder unless one is given, removed
// again by the destructor), the audio engine (a fresh RecordingAudio), the
// random seed and the trace; the destructor resets them again. A test that
// wants a view of its own at launch sets it on the director after
// constructing the harness. One harness at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"
#include "engine/services/json.h"

namespace engine {
class Application;
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace engine::headless {

struct HarnessOptions {
    /// The device frame in pixels (the headless view's frame size).
    Size frame{768, 1024};
    /// Asset folder; "" : the pack generated in the build tree.
    std::string assetDir;
    /// Folder of settings.db; "" : a fresh temporary folder for this harness.
    std::string dataDir;
    uint32_t seed = 1;
    /// Keep trace lines in memory (traceLines(), events()).
    bool captureTrace = true;
    /// Also hand every trace line to this (a TraceWriter, say).
    std::function<void(const std::string&)> traceSink;
    /// Leave the GLView factory alone (a backend installed its own).
    bool keepViewFactory = false;
};

class Harness {
  public:
    explicit Harness(Application& app, HarnessOptions options = {});
    Harness(Application& app, Size frame, std::string assetDir = {}, std::string dataDir = {},
            uint32_t seed = 1);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// initGLContextAttrs(), then applicationDidFinishLaunching() (which
    /// normally makes the view). If the app made no view, a plain one of the
    /// frame size is given to the director. Returns the app's answer.
    bool launch();

    // --- time -----------------------------------------------------------------
    /// One frame; false (and nothing runs) once the director has ended.
    bool frame();
    /// `n` frames, stopping early if the director ends; the frames run.
    int frames(int n);
    /// The frames that make up `seconds` (at least that much time), run.
    int wait(double seconds);
    /// Frames needed for `seconds` at the current interval.
    int framesFor(double seconds) const;
    /// Virtual seconds since launch.
    double time() const { return now_; }
    uint64_t frameCount() const { return frames_; }
    /// True once the game asked the director to end.
    bool ended() const;

    // --- input (design points; each runs one frame) ---------------------------
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void tap(float x, float y, int id = 0);
    void tap(Vec2 p) { tap(p.x, p.y); }
    /// Taps the centre of a node's content (nothing, with a failed expectation
    /// left to the caller, when `node` is null).
    void tap(const Node* node);
    /// Down at the start, evenly spaced moves over `seconds` (one a frame, at
    /// least one), the last at the end point, then up there.
    void drag(float x1, float y1, float x2, float y2, double seconds = 0.3);
    void key(KeyCode code = KeyCode::BACK);
    void background();
    void foreground();
    /// Design point → view point (origin top left, device pixels).
    Vec2 designToView(Vec2 design) const;

    // --- the scene --------------------------------------------------------------
    Scene* scene() const;
    /// The running scene's screen layer, or nullptr.
    Layer* screen() const;
    /// The class name of the screen layer ("" when none).
    std::string sceneName() const;
    /// A node of the running scene by name. "a/b/c" finds a named `a`
    /// anywhere, then `b` anywhere under it, then `c` under that; the first
    /// match in child order (depth first) wins. nullptr when absent.
    Node* findNode(std::string_view path) const;
    template <class T>
    T* find(std::string_view path) const {
        return dynamic_cast<T*>(findNode(path));
    }
    /// Every node of the running scene with this name, in tree order.
    std::vector<Node*> findAll(std::string_view name) const;
    /// Where the centre of a node's content is, in design points.
    static Vec2 centreOf(const Node* node);
    /// The dump object (nodes, globals, state), not written to the trace.
    Json dump() const;
    /// The screen layer's named state (the dump's `state`).
    Json state() const;

    // --- the trace ----------------------------------------------------------------
    const std::vector<std::string>& traceLines() const { return lines_; }
    /// The parsed events whose `ev` is `ev`, in order.
    std::vector<Json> events(std::string_view ev) const;
    size_t count(std::string_view ev) const;
    /// The last event of that kind, or nullopt.
    std::optional<Json> lastEvent(std::string_view ev) const;
    void clearTrace() { lines_.clear(); }

    const HarnessOptions& options() const { return options_; }
    /// The data folder in use.
    const std::string& dataDir() const { return dataDir_; }

  private:
    void queueTouch(int id, TouchPhase phase, float x, float y);

    Application& app_;
    HarnessOptions options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    double now_ = 0;
    uint64_t frames_ = 0;
    std::vector<std::string> lines_;
};

/// The `ev` of a trace line ("" when it has none); no full parse.
std::string_view traceEventName(std::string_view line);

/// The advertising layer installs what the script's `banner H` does.
void setBannerHook(std::function<void(int height)> hook);
const std::function<void(int)>& bannerHook();
/// A drawing backend installs what `screenshot FILE` does (true: written).
void setScreenshotHook(std::function<bool(const std::string& file)> hook);
const std::function<bool(const std::string&)>& screenshotHook();

}  // namespace engine::headless
