// Drawing without a display: SDL's software renderer into a memory surface.
//
// Screenshots of headless runs, the renderer tests and the renderer benchmark
// all draw here, so they need no window, no GL and no video driver.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sdl/renderer.h"

namespace engine {

class Scene;
struct TransitionState;

class OffscreenCanvas {
  public:
    /// A canvas of `width` × `height` pixels; check ok() (a failure is
    /// logged once).
    OffscreenCanvas(int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    SceneRenderer& renderer() { return *scene_; }
    SDL_Renderer* sdl() const { return renderer_; }

    /// Draws a whole frame (see SceneRenderer::drawFrame).
    void draw(Scene* running, const TransitionState* transition);
    /// The pixel at (x, y), origin top left, as 0xRRGGBBAA.
    uint32_t pixel(int x, int y) const;
    bool savePng(const std::string& path) { return scene_ && scene_->savePng(path); }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
};

/// Draws the director's running scene into a canvas of the view's frame
/// size and writes it to `path` as PNG. The canvas, and the textures
/// uploaded to it, are kept for the next screenshot. False, with a log line
/// naming the file, when that fails.
bool saveDirectorScreenshot(const std::string& path);
/// Frees the screenshot canvas (before SDL shuts down, or in tests).
void releaseScreenshotCanvas();

}  // namespace engine
