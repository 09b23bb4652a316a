/*
 * Opens a desktop window for the game, shows the scene letterboxed in it and turns SDL events into
 * touches, key releases and lifecycle events for the director. Output and input both go through
 * letterbox: present places the picture with it in output pixels, and windowToView inverts it in
 * window coordinates, so a press lands on what is drawn under it. Frames are paced either by
 * runWindowLoop or, for scripted runs, inside present itself. In both, beginTick must come before
 * endTick, which reports the tick's length and whether it presented.
 */
#include "engine/sdl/window.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Safe to call before every window: SDL's video part is started only if it is not already running.
bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    log(LogPriority::error, "window", std::string("no video: ") + SDL_GetError());
    return false;
}

// One filter shared by every InputBridge. As a local static it is built on first use, so it can be
// set at any point of start-up.
std::function<bool()>& pressFilter() {
    static std::function<bool()> filter;
    return filter;
}

/// Whether the press filter takes this press.
bool pressTaken() {
    // Calling an empty std::function throws, so the filter is tested first. Each call asks the
    // filter again, so callers ask once per press, after their own checks have passed.
    return pressFilter() && pressFilter()();
}

void applyGLAttributes(const GLContextAttrs& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    // Multisampling needs both values: a count of 4 gives 1 buffer with 4 samples, a count of 0
    // turns both off.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);
}

}  // namespace

// Finds the largest 3:4 window within nine tenths of the usable area, in whole pixels. 1920 × 1080
// gives height 972 and width 729. In 600 × 1000 the height of 900 would need width 675, over the
// limit of 540, so the width leads and the result is 540 × 720.
SDL_Point fitPortraitWindow(SDL_Rect usable) {
    if (usable.w <= 0 || usable.h <= 0) return {600, 800};
    // Leave room for the window frame and panels.
    int height = usable.h * 9 / 10;
    int width = height * 3 / 4;
    if (width > usable.w * 9 / 10) {
        width = usable.w * 9 / 10;
        height = width * 4 / 3;
    }
    // On a tiny area the integer divisions can reach 0; the floor keeps a size a window can have.
    return {std::max(width, 3), std::max(height, 4)};
}

// Returns the largest centred rectangle of the canvas's shape inside the area. A 1000 × 1000 area
// with a 3:4 canvas compares 4000 with 3000, so it is too wide: the width becomes 750 and each
// side bar 125.
SDL_Rect letterbox(SDL_Point area, Size canvas) {
    // Written as !(x > 0) so that a NaN canvas size is caught too. With no usable shape the whole
    // area is returned, negative sides as 0.
    if (area.x <= 0 || area.y <= 0 || !(canvas.width > 0) || !(canvas.height > 0))
        return {0, 0, std::max(area.x, 0), std::max(area.y, 0)};
    // Compare the shapes in integers where the sizes are whole, so a window
    // of exactly the canvas's shape has no bar at all.
    const double wide = double(area.x) * canvas.height, tall = double(area.y) * canvas.width;
    // Only the side with room to spare shrinks. It stays at least 1 even for an extreme shape, so
    // windowToView can divide by it.
    int w = area.x, h = area.y;
    if (wide > tall)
        w = std::clamp(int(std::lround(area.y * canvas.width / canvas.height)), 1, area.x);
    else if (wide < tall)
        h = std::clamp(int(std::lround(area.x * canvas.height / canvas.width)), 1, area.y);
    // An odd leftover pixel goes to the right or bottom bar: 251 spare columns make 125 on the
    // left and 126 on the right.
    return {(area.x - w) / 2, (area.y - h) / 2, w, h};
}

// Maps a window point to frame coordinates, still measured from the top left. With a 1000 × 1000
// window and a 600 × 800 frame the picture is 750 wide at x 125, so (500, 250) becomes (375 × 600
// / 750, 250 × 800 / 1000) = (300, 200).
std::optional<Vec2> windowToView(Vec2 point, SDL_Point window, Size frame, bool clamp) {
    const SDL_Rect shown = letterbox(window, frame);
    // An empty window, such as the zero size windowSize gives without one, stops here before the
    // divisions below.
    if (shown.w <= 0 || shown.h <= 0) return std::nullopt;
    float x = point.x - shown.x, y = point.y - shown.y;
    // The far edges count as inside and map to the full frame size. The negated test also sends
    // NaN into this branch, where it is refused even when clamping.
    if (!(x >= 0 && x <= shown.w && y >= 0 && y <= shown.h)) {
        if (!clamp || !std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
        x = std::clamp(x, 0.0f, float(shown.w));
        y = std::clamp(y, 0.0f, float(shown.h));
    }
    return Vec2{x * frame.width / shown.w, y * frame.height / shown.h};
}

// Tries an accelerated renderer on a GL window first, then falls back step by step to SDL's
// software renderer. Returns nullptr when no window or renderer can be made; the unique_ptr then
// destroys whatever was already created.
std::unique_ptr<WindowView> WindowView::open(const std::string& title,
                                             const WindowOptions& options) {
    if (!ensureVideo()) return nullptr;
    SDL_Point size{options.width, options.height};
    if (size.x <= 0 || size.y <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        // If this leaves the rectangle empty, fitPortraitWindow answers with its default of 600 ×
        // 800.
        SDL_GetDisplayUsableBounds(0, &usable);
        size = fitPortraitWindow(usable);
    }
    // The game's frame is the 3:4 canvas inside the asked size; the window
    // keeps the size asked for and shows the canvas letterboxed.
    const SDL_Rect canvas = letterbox(size, Size{3, 4});
    std::unique_ptr<WindowView> view(new WindowView(title, Size{float(canvas.w), float(canvas.h)}));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.software) {
        // The context attributes only mean something to a GL window, and SDL
        // reads them when the window is made.
        applyGLAttributes(GLView::getGLContextAttrs());
        view->window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, flags | SDL_WINDOW_OPENGL);
        if (view->window_) {
            view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
            SDL_RendererInfo info;
            // A prefix test, so "opengl" and "opengles2" both count. An accelerated renderer of
            // another kind leaves the flag as it was.
            if (view->sdlRenderer_ && SDL_GetRendererInfo(view->sdlRenderer_, &info) == 0)
                view->usesGL_ = std::string(info.name).rfind("opengl", 0) == 0;
        } else {
            log(LogPriority::warn, "window",
                std::string("no GL window with the asked context attributes (") + SDL_GetError() +
                    "); drawing without GL");
            // The refused attributes would otherwise stay set for any GL window made later in the
            // process.
            SDL_GL_ResetAttributes();
        }
    }
    // Reached when software drawing was asked for as well as when the GL window failed.
    if (!view->window_)
        view->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!view->window_) {
        log(LogPriority::error, "window", std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // A GL window whose accelerated renderer failed is kept and drawn in by software.
    if (!view->sdlRenderer_)
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!view->sdlRenderer_) {
        log(LogPriority::error, "window",
            std::string("cannot draw in the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(view->window_, 120, 160);
    view->scripted_ = options.scripted;
    view->onTick_ = options.onTick;
    // Zero point for the elapsed seconds that endTick reports.
    view->opened_ = SDL_GetPerformanceCounter();
    view->scene_ = std::make_unique<SceneRenderer>(view->sdlRenderer_);
    if (options.fullscreen) view->toggleFullscreen();
    return view;
}

WindowView::~WindowView() {
    // The scene renderer holds textures made by the SDL renderer, so it goes first, then the
    // renderer, then the window it draws in.
    scene_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowView::setViewName(const std::string& title) {
    GLView::setViewName(title);
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void WindowView::setFrameSize(float width, float height) {
    // A size below one pixel is not passed to the window, but the base view still records it.
    if (window_ && width >= 1 && height >= 1)
        SDL_SetWindowSize(window_, static_cast<int>(width), static_cast<int>(height));
    GLView::setFrameSize(width, height);
}

// In window coordinates, the units of SDL's mouse events. On a high-DPI display the renderer's
// output, which present uses, can be larger.
SDL_Point WindowView::windowSize() const {
    SDL_Point size{0, 0};
    if (window_) SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

void WindowView::toggleFullscreen() {
    if (!window_) return;
    // The desktop full-screen flag contains this bit, so the test recognises both kinds of full
    // screen.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log(LogPriority::warn, "window", std::string("no full screen: ") + SDL_GetError());
}

// Design size and canvas are set again for each frame, so a resized window or changed frame size
// takes effect at the next one.
void WindowView::present(Scene* running) {
    scene_->setDesignSize(getDesignResolutionSize());
    SDL_Point output{0, 0};
    SDL_GetRendererOutputSize(sdlRenderer_, &output.x, &output.y);
    scene_->setCanvas(letterbox(output, getFrameSize()));
    presented_ = scene_->drawFrame(running, Director::getInstance()->getTransition(), true);
    // When drawFrame found nothing changed it drew nothing, so presenting is skipped and the
    // window keeps its last picture.
    if (presented_) SDL_RenderPresent(sdlRenderer_);
    // On the first frame no tick has begun, and without beginTick its length would be counted from
    // counter value 0.
    if (scripted_) {
        // A script's frames come from its runner, not from runWindowLoop: a
        // tick runs from the end of one hold to the start of the next.
        if (tickStart_ == 0) beginTick();
        endTick();
        holdScriptedFrame();
        beginTick();
    }
}

// Passes the callback the seconds since the window opened, the tick's length in milliseconds and
// whether a picture was presented.
void WindowView::endTick() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
    if (onTick_)
        onTick_((now - opened_) / frequency, (now - tickStart_) * 1000.0 / frequency, presented_);
    // Cleared so that a following tick in which present is not called reports false.
    presented_ = false;
}

// Keeps a scripted run at the director's frame rate. The event queue is emptied so the window
// stays responsive, but only closing and exposure are acted on: mouse, touch and key input is
// dropped and cannot disturb the script.
void WindowView::holdScriptedFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            Director::getInstance()->end();
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            invalidate();
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // The interval in counter steps: 1/60 s at 10,000,000 steps per second is about 166,666. A
    // negative interval counts as no wait.
    const Uint64 interval = static_cast<Uint64>(
        std::max(0.0f, Director::getInstance()->getAnimationInterval()) * frequency);
    Uint64 now = SDL_GetPerformanceCounter();
    // The comparison comes first because the subtraction is unsigned and would wrap on a late
    // frame. With 66,666 of 166,666 steps gone, 100,000 remain, which is 10 ms.
    if (lastPresent_ != 0 && now - lastPresent_ < interval)
        SDL_Delay(static_cast<Uint32>((interval - (now - lastPresent_)) * 1000 / frequency));
    // Read after the delay, so the next hold is measured from when this frame was let go.
    lastPresent_ = SDL_GetPerformanceCounter();
}

void installWindowFactory(const WindowOptions& options) {
    // The options are copied into the factory, which can be called long after this function has
    // returned.
    GLView::setFactory([options](const std::string& title) -> std::unique_ptr<GLView> {
        std::unique_ptr<WindowView> window = WindowView::open(title, options);
        // Without a window the game still gets a plain view of the default size, and no renderer
        // is installed here.
        if (!window) return std::make_unique<GLView>(title, GLView::getDefaultFrameSize());
        WindowView* raw = window.get();
        // The director owns the view from here on and draws through it; the
        // loop checks that this window is still the director's view.
        Director::getInstance()->setRenderer([raw](Scene* scene) {
            if (Director::getInstance()->getOpenGLView() == raw) raw->present(scene);
        });
        return window;
    });
}

// An empty function removes the filter, and presses then go straight to the game.
void setPressFilter(std::function<bool()> filter) {
    pressFilter() = std::move(filter);
}

std::optional<KeyCode> backKeyFromSdl(const SDL_KeyboardEvent& key) {
    // A key held down counts once, so its automatic repeats give nothing.
    if (key.repeat) return std::nullopt;
    switch (key.keysym.sym) {
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_ESCAPE:
            return KeyCode::ESCAPE;
        case SDLK_BACKSPACE:
            return KeyCode::BACKSPACE;
        default:
            return std::nullopt;
    }
}

// Returns the touch id of a finger, or -1 for an unknown one unless `create` is set. If fingers
// hold 1 and 2 and the first lifts, the next new finger gets 1 again.
int InputBridge::fingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Id 0 is the mouse; fingers take the lowest free id from 1 up, so ids
    // stay small however many touches a session has seen.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

// Returns false when the window or program should close; the caller has to stop its loop. What it
// queues is for the director to deliver later.
bool InputBridge::handle(const SDL_Event& event, Director& director, GLView& view) {
    const Size frame = view.getFrameSize();
    auto* window = dynamic_cast<WindowView*>(&view);
    // A plain view (no window) is its own window, at the frame's size.
    const SDL_Point windowSize =
        window ? window->windowSize() : SDL_Point{int(frame.width), int(frame.height)};
    auto toView = [&](float x, float y, bool clamp) {
        return windowToView(Vec2{x, y}, windowSize, frame, clamp);
    };
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_EXPOSED:
                    // What the window showed may be gone: draw it again.
                    if (auto* window = dynamic_cast<WindowView*>(&view)) window->invalidate();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising can bring both of these events, and phones have their own below.
                    // The shared flag lets only the first queue a change, so background and
                    // foreground strictly alternate.
                    if (!background_) director.queueLifecycle(LifecycleEvent::ENTER_BACKGROUND);
                    background_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (background_) director.queueLifecycle(LifecycleEvent::ENTER_FOREGROUND);
                    background_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            if (!background_) director.queueLifecycle(LifecycleEvent::ENTER_BACKGROUND);
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (background_) director.queueLifecycle(LifecycleEvent::ENTER_FOREGROUND);
            background_ = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send made-up mouse events; the finger events
            // already carry those touches.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // The filter is asked only for presses inside the picture. A press that is outside or
            // taken leaves mouseHeld_ false, so its later motion and release are ignored too.
            if (auto at = toView(event.button.x, event.button.y, false); at && !pressTaken()) {
                mouseHeld_ = true;
                director.queueTouch(0, TouchPhase::BEGAN, *at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
            // Clamped, so a drag that leaves the picture continues along its edge.
            if (auto at = toView(event.motion.x, event.motion.y, true))
                director.queueTouch(0, TouchPhase::MOVED, *at);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseHeld_)
                break;
            mouseHeld_ = false;
            // Clamped as well: a release over a bar or outside the window must still end the
            // touch.
            if (auto at = toView(event.button.x, event.button.y, true))
                director.queueTouch(0, TouchPhase::ENDED, *at);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            // Finger positions are fractions of the window.
            std::optional<Vec2> at =
                toView(event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y, !down);
            // A finger that went down outside the picture or was taken by the filter has no id, so
            // the rest of its gesture stops here.
            if (!at || (!down && fingerId(event.tfinger.fingerId, false) < 0)) break;
            // Asked before an id is given out, so a taken press leaves no entry in fingers_.
            if (down && pressTaken()) break;
            int id = fingerId(event.tfinger.fingerId, down);
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::BEGAN
                               : event.type == SDL_FINGERUP ? TouchPhase::ENDED
                                                            : TouchPhase::MOVED;
            director.queueTouch(id, phase, *at);
            // Removed only after the end is queued under its id, which then becomes free for the
            // next finger.
            if (event.type == SDL_FINGERUP) fingers_.erase(event.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            // KMOD_ALT matches either Alt key. Ignoring repeats below keeps a held key from
            // flipping the mode back and forth.
            const bool altEnter =
                (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
            if (window && !event.key.repeat && (key == SDLK_F11 || altEnter))
                window->toggleFullscreen();
            break;
        }
        case SDL_KEYUP:
            if (std::optional<KeyCode> key = backKeyFromSdl(event.key))
                director.queueKeyRelease(*key);
            break;
        default:
            break;
    }
    return true;
}

// Runs until the director ends, the view is replaced, the window is closed or `afterFrame` returns
// false. Each turn handles events, runs one director step as a tick, then sleeps for what is left
// of the interval.
int runWindowLoop(WindowView& view, const std::function<bool()>& afterFrame) {
    Director* director = Director::getInstance();
    InputBridge input;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->shouldEnd() && director->getOpenGLView() == &view) {
        bool keepGoing = true;
        SDL_Event event;
        // While the frame loop is stopped (in the background) wait for the
        // window instead of spinning; the director still needs a call per
        // wake-up to deliver the lifecycle event that restarts it.
        if (!director->isAnimating() && SDL_WaitEventTimeout(&event, 100))
            keepGoing = input.handle(event, *director, view);
        while (keepGoing && SDL_PollEvent(&event)) keepGoing = input.handle(event, *director, view);
        // Closing leaves at once, without running another frame.
        if (!keepGoing) break;

        Uint64 start = SDL_GetPerformanceCounter();
        view.beginTick();
        // The step is measured from start to start, so it includes the previous turn's sleep and
        // event handling.
        director->mainLoop(static_cast<float>((start - last) / frequency));
        last = start;
        // Runs inside the tick, so its time is counted. endTick comes before the exit test so that
        // the last tick is reported too.
        bool more = !afterFrame || afterFrame();
        view.endTick();
        if (!more) break;

        double interval = std::max(0.0f, director->getAnimationInterval());
        // Rounded down so the sleep asked for never exceeds the time left: with 16.67 ms per frame
        // and 5 ms spent it is 11 ms. While stopped, the wait for events above does the pacing
        // instead.
        double spent = (SDL_GetPerformanceCounter() - start) / frequency;
        if (director->isAnimating() && spent < interval)
            SDL_Delay(static_cast<Uint32>(std::floor((interval - spent) * 1000.0)));
    }
    return 0;
}

}  // namespace engine
