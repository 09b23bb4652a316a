#include "platform/desktop/banner_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "engine/sdl/window.h"
#include "platform/desktop/simulated_ad_sdk.h"

namespace desktop {

namespace {
// The usual medium-rectangle ad, in frame pixels.
constexpr float kRectangleWidth = 300;
constexpr float kRectangleHeight = 250;

engine::OverlayBox box(SDL_Rect rect, SDL_Color fill, SDL_Color border, const char* caption) {
    engine::OverlayBox b;
    b.rect = rect;
    b.fill = fill;
    b.border = border;
    b.caption = caption;
    return b;
}
}  // namespace

// Compares the counters with those of the previous call, so several requests between two calls
// show one ad. A new more-apps request restarts its display time from `nowMs`.
void AdRequests::update(const SimulatedAdState& state, uint64_t nowMs) {
    if (state.interstitialRequests != interstitialsSeen_) interstitial_ = true;
    if (state.moreAppsRequests != moreAppsSeen_) moreAppsUntil_ = nowMs + kMoreAppsShownMs;
    interstitialsSeen_ = state.interstitialRequests;
    moreAppsSeen_ = state.moreAppsRequests;
}

// Closes the interstitial and reports whether there was one: the first press returns true, the
// next false until another request arrives. The more-apps box is left to its timer.
bool AdRequests::press() {
    const bool taken = interstitial_;
    interstitial_ = false;
    return taken;
}

std::vector<engine::OverlayBox> bannerBoxes(const SimulatedAdState& state, SDL_Point output,
                                            engine::Size frame, bool interstitial, bool moreApps) {
    std::vector<engine::OverlayBox> boxes;
    // Written as negated comparisons so that a NaN size is refused too; the divisions below need
    // sizes above zero.
    if (!(frame.width > 0) || !(frame.height > 0) || output.x <= 0 || output.y <= 0) return boxes;
    const float sx = output.x / frame.width, sy = output.y / frame.height;
    auto scaled = [](float v) { return static_cast<int>(std::lround(v)); };
    const SDL_Color bannerFill{250, 230, 120, 255}, bannerBorder{90, 70, 0, 255};
    // The top banner is as tall as the SDK says it is; at height 0 it takes
    // no room, just as the game sees it.
    if (state.bannerHeight > 0) {
        // A banner 50 high in a frame 480 high, on an output 960 high, gets 100 pixels, and the
        // bottom one starts at y = 860. The cap keeps an oversized banner within the output.
        const int h = std::min(output.y, scaled(state.bannerHeight * sy));
        if (state.topBannerShown)
            boxes.push_back(box({0, 0, output.x, h}, bannerFill, bannerBorder, "Banner ad"));
        if (state.bottomBannerShown)
            boxes.push_back(
                box({0, output.y - h, output.x, h}, bannerFill, bannerBorder, "Banner ad"));
    }
    if (state.rectangleBannerShown) {
        // Its own size where the canvas has room, else as large as fits in
        // the upper half with a margin.
        float w = kRectangleWidth * sx, h = kRectangleHeight * sy;
        // One factor for both sides keeps the shape. With frame and output both 320 x 480, the
        // limits are 288 / 300 = 0.96 and 192 / 250 = 0.768, so the box becomes 230 x 192 at y =
        // 120 - 96 = 24, within the upper half.
        const float fit = std::min({1.0f, output.x * 0.9f / w, output.y * 0.4f / h});
        const int width = scaled(w * fit), height = scaled(h * fit);
        boxes.push_back(box({(output.x - width) / 2, output.y / 4 - height / 2, width, height},
                            {200, 225, 250, 235}, {20, 60, 120, 255}, "Rectangle ad"));
    }
    if (moreApps) {
        const int width = output.x * 3 / 5, height = output.y / 6;
        boxes.push_back(box({(output.x - width) / 2, (output.y - height) / 2, width, height},
                            {230, 210, 250, 245}, {80, 40, 120, 255}, "More apps"));
    }
    if (interstitial)
        boxes.push_back(box({0, 0, output.x, output.y}, {40, 40, 60, 255}, {250, 250, 250, 255},
                            "Interstitial ad - click to close"));
    return boxes;
}

void installBannerOverlay(bool interactive) {
    static AdRequests requests;
    // Both callbacks below share this one static object, which outlives the call; resetting it
    // drops what an earlier installation had left showing.
    requests = AdRequests{};
    requests.update(simulatedAdState(), 0);
    engine::SceneRenderer::setOverlaySource([interactive](SDL_Point output) {
        // Looked up on every call, so a view created or resized after installation is taken into
        // account.
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        engine::Size frame = view ? view->getFrameSize() : engine::GLView::getDefaultFrameSize();
        if (!interactive) return bannerBoxes(simulatedAdState(), output, frame);
        const uint64_t now = SDL_GetTicks64();
        requests.update(simulatedAdState(), now);
        return bannerBoxes(simulatedAdState(), output, frame, requests.interstitialShown(),
                           requests.moreAppsShown(now));
    });
    engine::setPressFilter(interactive ? std::function<bool()>([] { return requests.press(); })
                                       : std::function<bool()>());
}

}  // namespace desktop
