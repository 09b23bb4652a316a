// The desktop window: a GLView backed by an SDL window and renderer, the
// translation of SDL input into the director's input queue, and the frame
// loop paced by the director's animation interval.
//
// How it fits together: installWindowFactory() makes GLView::create open a
// window, so the game's own launch code ("take the director's view, or create
// one titled ...") opens it with the game's title, after the application has
// set its GL context attributes. runWindowLoop() then pumps frames until the
// director ends or the window is closed.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/sdl/renderer.h"

namespace engine {

class Director;

struct WindowOptions {
    /// Window size in screen points; 0 × 0 fits a 3:4 window to the display.
    int width = 0;
    int height = 0;
    /// Ask for no GL at all (SDL's software renderer in the window).
    bool software = false;
    /// For script-driven runs, where frames come from the script on the
    /// virtual clock instead of from runWindowLoop: each drawn frame is held
    /// for the animation interval so the run can be watched, and closing the
    /// window ends the director. Input from the window is not taken, so the
    /// run stays the script's alone.
    bool scripted = false;
    /// Start in a letterboxed full screen (F11 or Alt+Enter toggle it).
    bool fullscreen = false;
    /// Told once a tick, after the frame: seconds since the window opened,
    /// the milliseconds the tick worked (input, update, drawing; not the
    /// wait for the next tick) and whether a frame was presented.
    std::function<void(double seconds, double workMs, bool presented)> onTick = nullptr;
};

/// A 3:4 portrait size that fits inside `usable` with a margin.
SDL_Point fitPortraitWindow(SDL_Rect usable);

/// Where a canvas of `canvas`'s shape is shown in an area of `area`: the
/// largest rectangle of that shape that fits, centred (whole units, so the
/// bars on either side differ by at most one).
SDL_Rect letterbox(SDL_Point area, Size canvas);

/// A point of a window of `window` points as a point of the view (frame
/// `frame`, shown letterboxed in the window). Outside the shown canvas:
/// nullopt, or with `clamp` the nearest point on its edge (a drag that
/// leaves the canvas still ends).
std::optional<Vec2> windowToView(Vec2 point, SDL_Point window, Size frame, bool clamp = false);

/// A resizable portrait window and its renderer. The game's frame is fixed
/// at the window's size when it opens (a 3:4 fit inside the asked size):
/// resizing the window, or going full screen, rescales the canvas on screen,
/// letterboxed with bars, and never reaches the game.
class WindowView : public GLView {
  public:
    /// Opens the window (initialising SDL video if needed); nullptr, with one
    /// log line, when no window can be made.
    static std::unique_ptr<WindowView> open(const std::string& title, const WindowOptions& options);
    ~WindowView() override;

    /// Also retitles the window.
    void setViewName(const std::string& title) override;
    /// Also resizes the window.
    void setFrameSize(float width, float height) override;
    /// The window's size in screen points now (the frame's when it opened).
    SDL_Point windowSize() const;
    /// Switches between the window and a letterboxed full screen.
    void toggleFullscreen();

    SDL_Window* window() const { return window_; }
    SceneRenderer& renderer() { return *scene_; }
    /// Whether the window's renderer draws through OpenGL (then the GL
    /// context attributes were asked for before the window was made).
    bool usesGL() const { return usesGL_; }
    /// Draws `running` (and the director's transition) and shows it, unless
    /// nothing drawn changed since the last frame shown.
    void present(class Scene* running);
    /// The next present draws and shows a frame even if nothing changed.
    void invalidate() { scene_->invalidate(); }
    /// Marks the start of a tick's work, for the tick report.
    void beginTick() { tickStart_ = SDL_GetPerformanceCounter(); }
    /// Reports the tick begun last (see WindowOptions::onTick).
    void endTick();

  private:
    WindowView(std::string title, Size frame) : GLView(std::move(title), frame) {}

    void holdScriptedFrame();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    bool scripted_ = false;
    Uint64 lastPresent_ = 0;
    Uint64 opened_ = 0;
    Uint64 tickStart_ = 0;
    bool presented_ = false;
    std::function<void(double, double, bool)> onTick_;
    std::unique_ptr<SceneRenderer> scene_;
    bool usesGL_ = false;
};

/// Makes GLView::create open a WindowView (falling back to a plain view, so
/// the game still runs, when the window cannot be opened). The director's
/// renderer callback is pointed at the window.
void installWindowFactory(const WindowOptions& options);

/// Turns SDL events into the director's queued input. Mouse and fingers are
/// touches in view coordinates (origin top left, frame units), converted
/// from where the canvas is shown in the window; a press outside it is
/// ignored. Only the keys that mean "back" (backKeyFromSdl) reach the game,
/// as key releases; F11 and Alt+Enter toggle the full screen of a window.
/// Minimising and restoring are the background and foreground events.
class InputBridge {
  public:
    /// Returns false when the event asks the program to end (window closed).
    bool handle(const SDL_Event& event, Director& director, GLView& view);

  private:
    int fingerId(SDL_FingerID finger, bool create);

    bool mouseHeld_ = false;
    bool background_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

/// Asked at each press on the canvas (a mouse button or a finger going
/// down) before the game sees it: returning true keeps that touch from the
/// game, for a box drawn over the game that a click dismisses. Empty: every
/// press is the game's.
void setPressFilter(std::function<bool()> filter);

/// The key release the game gets for an SDL key release: Escape, Backspace
/// and the AC Back key a device's back button arrives as (under their own
/// codes; the game treats every key alike). Every other key, and key
/// repeats, give nullopt.
std::optional<KeyCode> backKeyFromSdl(const SDL_KeyboardEvent& key);

/// Runs frames until the director ends or the window closes. `afterFrame`,
/// when given, runs after each frame and stops the loop by returning false.
/// Returns the process exit status (0).
int runWindowLoop(WindowView& view, const std::function<bool()>& afterFrame = {});

}  // namespace engine
