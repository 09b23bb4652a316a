/*
 * Holds a sprite and a percentage and works out, axis by axis, which band of the sprite is shown,
 * for a renderer to read.
 */
#include "engine/core/progress_timer.h"

#include <algorithm>

#include "engine/core/sprite.h"

namespace engine {

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    auto p = std::make_unique<ProgressTimer>();
    p->init();
    // The size is read first, because the move below leaves sprite null.
    if (sprite) p->setContentSize(sprite->getContentSize());
    p->sprite_ = std::move(sprite);
    return p;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint({0.5f, 0.5f});
}
ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressTimer::getShownFraction() const {
    float alpha = percentage_ / 100.0f;
    auto axis = [alpha](float rate, float mid, float& lo, float& extent) {
        rate = std::clamp(rate, 0.0f, 1.0f);
        mid = std::clamp(mid, 0.0f, 1.0f);
        // At 25 % with rate 1 and midpoint 0.5, extent is 0.25 and lo is 0.375, so the band runs
        // from 0.375 to 0.625.
        extent = 1.0f - rate * (1.0f - alpha);
        lo = mid * (1.0f - extent);
    };
    float x, w, y, h;
    axis(changeRate_.x, midpoint_.x, x, w);
    axis(changeRate_.y, midpoint_.y, y, h);
    return Rect(x, y, w, h);
}

}  // namespace engine
