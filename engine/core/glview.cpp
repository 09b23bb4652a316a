/*
 * Creates views from process-wide defaults and converts points between frame pixels and design
 * units. Both conversions derive their scales from the current frame and design sizes, so a change
 * to either takes effect at once.
 */
#include "engine/core/glview.h"

namespace engine {

namespace {
struct ViewDefaults {
    GLView::Factory factory;
    Size frame{768, 1024};
    GLContextAttrs attrs;
};
ViewDefaults& defaults() {
    static ViewDefaults d;
    return d;
}
}  // namespace

std::unique_ptr<GLView> GLView::create(const std::string& title) {
    if (defaults().factory) return defaults().factory(title);
    return std::make_unique<GLView>(title, defaults().frame);
}
void GLView::setFactory(Factory f) {
    defaults().factory = std::move(f);
}
void GLView::setDefaultFrameSize(Size s) {
    defaults().frame = s;
}
Size GLView::getDefaultFrameSize() {
    return defaults().frame;
}
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    defaults().attrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return defaults().attrs;
}

// The design size starts equal to the frame, so both scales are 1 until one of them changes.
GLView::GLView(std::string title, Size frameSize)
    : title_(std::move(title)), frame_(frameSize), design_(frameSize) {}

void GLView::setFrameSize(float width, float height) {
    frame_ = {width, height};
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A size that is not positive is ignored and the previous one stays in force.
    if (width <= 0 || height <= 0) return;
    design_ = {width, height};
    policy_ = policy;
}

float GLView::getScaleX() const {
    return design_.width > 0 ? frame_.width / design_.width : 1.0f;
}
float GLView::getScaleY() const {
    return design_.height > 0 ? frame_.height / design_.height : 1.0f;
}

Vec2 GLView::convertViewToDesign(Vec2 p) const {
    float sx = getScaleX(), sy = getScaleY();
    // A frame with zero width or height has a zero scale, which must not be divided by.
    if (sx == 0 || sy == 0) return {0, 0};
    // For a 1536 × 2048 frame over a 768 × 1024 design both scales are 2, so view point (200, 48)
    // becomes (100, 1024 - 24) = (100, 1000).
    return {p.x / sx, design_.height - p.y / sy};
}

Vec2 GLView::convertDesignToView(Vec2 p) const {
    return {p.x * getScaleX(), (design_.height - p.y) * getScaleY()};
}

}  // namespace engine
