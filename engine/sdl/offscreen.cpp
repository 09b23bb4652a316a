/*
 * Draws scenes into a surface in memory with SDL's software renderer, for reading pixels back and
 * saving screenshots. Screenshots share one canvas, which takes its pixel size from the view and
 * its design size from the director.
 */
#include "engine/sdl/offscreen.h"

#include <cmath>

#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "engine/services/log.h"

namespace engine {

OffscreenCanvas::OffscreenCanvas(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log(LogPriority::error, "renderer",
            "offscreen canvas size out of range: " + std::to_string(width) + "x" +
                std::to_string(height));
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without a surface renderer_ stays null, so the one test below catches both failures.
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        log(LogPriority::error, "renderer",
            std::string("cannot make an offscreen renderer: ") + SDL_GetError());
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
}

OffscreenCanvas::~OffscreenCanvas() {
    // Reverse order of creation: the scene renderer uses renderer_, which in turn draws into
    // surface_.
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(Scene* running, const TransitionState* transition) {
    if (scene_) scene_->drawFrame(running, transition);
}

uint32_t OffscreenCanvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch is in bytes and may exceed 4 * w, so the row is found on a byte pointer before
    // pixels are read as 32-bit values.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 raw = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface_->format, &r, &g, &b, &a);
    // Packed as 0xRRGGBBAA: opaque red gives 0xFF0000FF.
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

namespace {
// One canvas for every screenshot of a run, so that its textures are
// uploaded once; made again only when the frame size changes. Never freed:
// it may be needed up to the last line of a script.
std::unique_ptr<OffscreenCanvas>& screenshotCanvas() {
    // Only the pointer is static, so no destructor touches SDL at exit.
    static auto* canvas = new std::unique_ptr<OffscreenCanvas>;
    return *canvas;
}
}  // namespace

bool saveDirectorScreenshot(const std::string& path) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    Size frame = view ? view->getFrameSize() : GLView::getDefaultFrameSize();
    int width = static_cast<int>(std::lround(frame.width));
    int height = static_cast<int>(std::lround(frame.height));
    std::unique_ptr<OffscreenCanvas>& canvas = screenshotCanvas();
    // A canvas that failed earlier is also replaced, so each screenshot tries afresh.
    if (!canvas || !canvas->ok() || canvas->width() != width || canvas->height() != height) {
        canvas.reset();
        canvas = std::make_unique<OffscreenCanvas>(width, height);
    }
    if (!canvas->ok()) {
        log(LogPriority::error, "renderer", "cannot draw screenshot " + path);
        return false;
    }
    // Set for each shot, as the kept canvas may outlive a change of design size.
    canvas->renderer().setDesignSize(director->getWinSize());
    canvas->draw(director->getRunningScene(), director->getTransition());
    return canvas->savePng(path);
}

void releaseScreenshotCanvas() {
    // Leaves the holder empty; a later screenshot makes a new canvas.
    screenshotCanvas().reset();
}

}  // namespace engine
