#include "platform/desktop/banner_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "platform/desktop/simulated_ad_sdk.h"

namespace desktop {

namespace {
// The usual medium-rectangle ad, in frame pixels.
constexpr int kRectangleWidth = 300;
constexpr int kRectangleHeight = 250;
}  // namespace

std::vector<engine::OverlayBox> bannerBoxes(const SimulatedAdState& state, SDL_Point output,
                                            float frameWidth, float frameHeight) {
    std::vector<engine::OverlayBox> boxes;
    if (frameWidth <= 0 || frameHeight <= 0) return boxes;
    const float sx = output.x / frameWidth, sy = output.y / frameHeight;
    auto scaled = [](float v) { return static_cast<int>(std::lround(v)); };
    // The top banner is as tall as the SDK says it is; at height 0 it takes
    // no room, just as the game sees it.
    if (state.topBannerShown && state.bannerHeight > 0) {
        engine::OverlayBox top;
        top.rect = {0, 0, output.x, std::min(output.y, scaled(state.bannerHeight * sy))};
        top.fill = {250, 230, 120, 255};
        top.border = {90, 70, 0, 255};
        top.caption = "Banner ad";
        boxes.push_back(top);
    }
    if (state.bottomBannerShown && state.bannerHeight > 0) {
        engine::OverlayBox bottom;
        int h = std::min(output.y, scaled(state.bannerHeight * sy));
        bottom.rect = {0, output.y - h, output.x, h};
        bottom.fill = {250, 230, 120, 255};
        bottom.border = {90, 70, 0, 255};
        bottom.caption = "Banner ad";
        boxes.push_back(bottom);
    }
    if (state.rectangleBannerShown) {
        engine::OverlayBox rectangle;
        int w = std::min(output.x, scaled(kRectangleWidth * sx));
        int h = std::min(output.y, scaled(kRectangleHeight * sy));
        rectangle.rect = {(output.x - w) / 2, (output.y - h) / 2, w, h};
        rectangle.fill = {200, 225, 250, 235};
        rectangle.border = {20, 60, 120, 255};
        rectangle.caption = "Rectangle ad";
        boxes.push_back(rectangle);
    }
    return boxes;
}

void installBannerOverlay() {
    engine::SceneRenderer::setOverlaySource([](SDL_Point output) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        engine::Size frame = view ? view->getFrameSize() : engine::GLView::getDefaultFrameSize();
        return bannerBoxes(simulatedAdState(), output, frame.width, frame.height);
    });
}

}  // namespace desktop
