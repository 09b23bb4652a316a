/*
 * Drives an application frame by frame on a clock that moves only when a frame runs, by acting on
 * the engine's shared director, settings, audio and trace. Construction resets those and points
 * them at this run, launch() starts the app, and destruction undoes the setup. Input calls queue
 * an event and then run one frame to deliver it. Lookups read the live scene, while the event
 * queries search the trace lines kept in memory.
 */
#include "engine/headless/harness.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/font.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/headless/dump.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/settings.h"
#include "engine/services/trace.h"

#ifndef MOSAICO_DEFAULT_ASSETS
#define MOSAICO_DEFAULT_ASSETS "assets"
#endif

namespace engine::headless {

namespace {
// The hooks live outside any harness, and neither its constructor nor its destructor touches them,
// so an installed hook outlasts the run. An unset slot is an empty function, which a caller must
// test before calling.
std::function<void(int)>& bannerHookSlot() {
    static std::function<void(int)> hook;
    return hook;
}
std::function<bool(const std::string&)>& screenshotHookSlot() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// The process id keeps parallel test processes apart, and the counter separates harnesses within
// one process.
std::string makeTempDataDir() {
    static int counter = 0;
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    for (;;) {
        auto dir = base / ("mosaico-harness-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++counter));
        // create_directories returns false without an error when the folder already exists, so the
        // loop goes on to the next number and a leftover folder is not reused.
        if (std::filesystem::create_directories(dir, ec)) return dir.string();
        if (ec) return dir.string();  // the store reports what goes wrong
    }
}

// Runs at both ends of a harness's life, so that settings, audio and scenes pass neither in from
// an earlier run nor on to a later one.
void resetEngine() {
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(nullptr);
    director->setRenderer(nullptr);
    UserDefault::destroyInstance();
    AudioEngine::setInstance(nullptr);
}

// Depth first, parent before children. The start node itself is not tested, and without firstOnly
// the search also goes on below a match, so nested nodes of the same name are all found.
void collect(Node* node, std::string_view name, std::vector<Node*>& out, bool firstOnly) {
    for (Node* child : node->getChildren()) {
        // The recursive call below may have filled `out`; this keeps the remaining siblings from
        // adding a second match.
        if (firstOnly && !out.empty()) return;
        if (child->getName() == name) {
            out.push_back(child);
            if (firstOnly) return;
        }
        collect(child, name, out, firstOnly);
    }
}
}  // namespace

void setBannerHook(std::function<void(int)> hook) {
    bannerHookSlot() = std::move(hook);
}
const std::function<void(int)>& bannerHook() {
    return bannerHookSlot();
}
void setScreenshotHook(std::function<bool(const std::string&)> hook) {
    screenshotHookSlot() = std::move(hook);
}
const std::function<bool(const std::string&)>& screenshotHook() {
    return screenshotHookSlot();
}

// A plain text search: {"t":0,"ev":"sound"} gives sound, but a space after the colon would not
// match. The result points into `line`, so it must not outlive that string.
std::string_view traceEventName(std::string_view line) {
    constexpr std::string_view key = "\"ev\":\"";
    size_t at = line.find(key);
    if (at == std::string_view::npos) return {};
    size_t start = at + key.size();
    size_t end = line.find('"', start);
    if (end == std::string_view::npos) return {};
    return line.substr(start, end - start);
}

namespace {
HarnessOptions withFrameAndFolders(Size frame, std::string assetDir, std::string dataDir,
                                   uint32_t seed) {
    HarnessOptions options;
    options.frame = frame;
    options.assetDir = std::move(assetDir);
    options.dataDir = std::move(dataDir);
    options.seed = seed;
    return options;
}
}  // namespace

Harness::Harness(Application& app, Size frame, std::string assetDir, std::string dataDir,
                 uint32_t seed)
    : Harness(app, withFrameAndFolders(frame, std::move(assetDir), std::move(dataDir), seed)) {}

Harness::Harness(Application& app, HarnessOptions options)
    : app_(app), options_(std::move(options)) {
    // Comes before the new settings path is set, so the old settings instance is gone by then.
    resetEngine();
    FileUtils::setAssetDir(options_.assetDir.empty() ? std::string(MOSAICO_DEFAULT_ASSETS)
                                                     : options_.assetDir);
    if (options_.dataDir.empty()) {
        dataDir_ = makeTempDataDir();
        // Marks the folder for removal; one given by the caller is left in place by the
        // destructor.
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    UserDefault::setPath((std::filesystem::path(dataDir_) / "settings.db").string());
    random().setSeed(options_.seed);

    GLView::setDefaultFrameSize(options_.frame);
    if (!options_.keepViewFactory) {
        // Copied so that the factory holds its own value and does not depend on this object's
        // lifetime.
        Size frame = options_.frame;
        GLView::setFactory(
            [frame](const std::string& title) { return std::make_unique<GLView>(title, frame); });
    }

    // Clock and sink both capture `this`, so the object must stay at its address and the
    // destructor must clear them.
    Trace::setClock([this] { return now_; });
    Trace::setSink([this](const std::string& line) {
        // Keeping and forwarding are independent. With captureTrace off, events(), count() and
        // lastEvent() find nothing.
        if (options_.captureTrace) lines_.push_back(line);
        if (options_.traceSink) options_.traceSink(line);
    });
}

Harness::~Harness() {
    // The sink and clock are still set here, so lines traced while the scene is torn down are
    // still recorded and carry the virtual time.
    resetEngine();
    // Last, once no scene is left to draw a label: a run under a leak checker
    // then ends with no font or fontconfig data still held.
    closeFonts();
    Trace::setSink(nullptr);
    Trace::setClock(nullptr);
    if (!options_.keepViewFactory) GLView::setFactory(nullptr);
    UserDefault::setPath("");
    if (ownsDataDir_) {
        // With an error code a failed removal is ignored; the throwing form would end the program
        // if it threw from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

bool Harness::launch() {
    app_.initGLContextAttrs();
    bool ok = app_.applicationDidFinishLaunching();
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::create("Mosaico"));
    return ok;
}

bool Harness::ended() const {
    return Director::getInstance()->shouldEnd();
}

bool Harness::frame() {
    if (ended()) return false;
    Director* director = Director::getInstance();
    // Read once before the frame, so that the step given to the director and the advance of the
    // clock agree even if the game changes the interval meanwhile. The clock moves afterwards, so
    // events carry the time at which their frame began.
    float interval = director->getAnimationInterval();
    director->mainLoop(interval);
    ++frames_;
    now_ += static_cast<double>(interval);
    return true;
}

int Harness::frames(int n) {
    int ran = 0;
    while (ran < n && frame()) ++ran;
    return ran;
}

int Harness::framesFor(double seconds) const {
    // Written as a negation so that NaN also gives 0, as for the interval below.
    if (!(seconds > 0)) return 0;
    double interval = Director::getInstance()->getAnimationInterval();
    if (!(interval > 0)) return 0;
    // A hair of tolerance so 0.1 s at 1/60 s is 6 frames, not 7.
    double n = std::ceil(seconds / interval - 1e-6);
    // Capped because converting a double beyond the range of int is undefined.
    return n > 2e9 ? 2000000000 : static_cast<int>(n);
}

int Harness::wait(double seconds) {
    return frames(framesFor(seconds));
}

Vec2 Harness::designToView(Vec2 design) const {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return design;
    return view->convertDesignToView(design);
}

void Harness::queueTouch(int id, TouchPhase phase, float x, float y) {
    Director::getInstance()->queueTouch(id, phase, designToView({x, y}));
}

void Harness::down(float x, float y, int id) {
    queueTouch(id, TouchPhase::BEGAN, x, y);
    frame();
}

void Harness::move(float x, float y, int id) {
    queueTouch(id, TouchPhase::MOVED, x, y);
    frame();
}

void Harness::up(float x, float y, int id) {
    queueTouch(id, TouchPhase::ENDED, x, y);
    frame();
}

void Harness::tap(float x, float y, int id) {
    down(x, y, id);
    up(x, y, id);
}

void Harness::tap(const Node* node) {
    if (!node) return;
    tap(centreOf(node));
}

// At 1/60 s the default 0.3 s makes 18 moves, so with down and up the drag takes 20 frames. The
// last move has f = 1, and a duration of zero still makes one move.
void Harness::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(x1, y1);
    int steps = std::max(1, framesFor(seconds));
    for (int k = 1; k <= steps; ++k) {
        float f = static_cast<float>(k) / static_cast<float>(steps);
        move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
    }
    up(x2, y2);
}

void Harness::key(KeyCode code) {
    Director::getInstance()->queueKeyRelease(code);
    frame();
}

void Harness::background() {
    Director::getInstance()->queueLifecycle(LifecycleEvent::ENTER_BACKGROUND);
    frame();
}

void Harness::foreground() {
    Director::getInstance()->queueLifecycle(LifecycleEvent::ENTER_FOREGROUND);
    frame();
}

Scene* Harness::scene() const {
    return Director::getInstance()->getRunningScene();
}

Layer* Harness::screen() const {
    Scene* s = scene();
    return s ? s->getScreenLayer() : nullptr;
}

std::string Harness::sceneName() const {
    Layer* layer = screen();
    return layer ? std::string(layer->className()) : std::string();
}

// Each part is searched below the node found for the part before it, without going back: if the
// first `a` has no `b` under it, "a/b" gives nullptr even when a later `a` has one.
Node* Harness::findNode(std::string_view path) const {
    Node* at = scene();
    if (!at || path.empty()) return nullptr;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b". A path of slashes alone never leaves
        // the scene, which the last line turns into nullptr.
        if (part.empty()) continue;
        std::vector<Node*> found;
        collect(at, part, found, true);
        if (found.empty()) return nullptr;
        at = found.front();
    }
    return at == scene() ? nullptr : at;
}

std::vector<Node*> Harness::findAll(std::string_view name) const {
    std::vector<Node*> out;
    if (Scene* s = scene()) collect(s, name, out, false);
    return out;
}

Vec2 Harness::centreOf(const Node* node) {
    if (!node) return {};
    Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

Json Harness::dump() const {
    return dumpRunningScene();
}

Json Harness::state() const {
    Json state = Json::object();
    if (Layer* layer = screen()) layer->describeState(state);
    return state;
}

// The cheap name test comes first, so only matching lines are parsed. A line that fails to parse
// is left out, while count() still counts it.
std::vector<Json> Harness::events(std::string_view ev) const {
    std::vector<Json> out;
    for (const auto& line : lines_) {
        if (traceEventName(line) != ev) continue;
        if (auto parsed = Json::parse(line)) out.push_back(std::move(*parsed));
    }
    return out;
}

size_t Harness::count(std::string_view ev) const {
    size_t n = 0;
    for (const auto& line : lines_)
        if (traceEventName(line) == ev) ++n;
    return n;
}

// Searches from the newest line back and stops at the first match. If that line does not parse the
// result is empty; no older one is tried.
std::optional<Json> Harness::lastEvent(std::string_view ev) const {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (traceEventName(*it) == ev) return Json::parse(*it);
    }
    return std::nullopt;
}

}  // namespace engine::headless
