/*
 * Loads up to three images and shows the one matching the enabled and pressed flags, while touches
 * drive the pressed flag and the callback. create() initializes the node before it loads the
 * images, and the normal image alone fixes the box that hitTest() checks. onEnter() registers one
 * touch listener whose closures share pressed_ with getCurrentImage() and getCurrentTexture(), so
 * the picture follows the touch without a separate update step.
 */
#include "engine/core/button.h"

#include "engine/core/events.h"
#include "engine/core/texture_cache.h"

namespace engine {

std::unique_ptr<Button> Button::create(const std::string& normalImage,
                                       const std::string& pressedImage,
                                       const std::string& disabledImage) {
    auto b = std::make_unique<Button>();
    b->init();
    b->loadTextures(normalImage, pressedImage, disabledImage);
    return b;
}

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
}

void Button::loadTextures(const std::string& normalImage, const std::string& pressedImage,
                          const std::string& disabledImage) {
    TextureCache* cache = TextureCache::getInstance();
    normal_ = normalImage;
    pressedImage_ = pressedImage;
    disabled_ = disabledImage;
    normalTex_ = TextureRef(cache->addImage(normal_));
    pressedTex_ = TextureRef(pressedImage_.empty() ? nullptr : cache->addImage(pressedImage_));
    disabledTex_ = TextureRef(disabled_.empty() ? nullptr : cache->addImage(disabled_));
    // A pressed or disabled image of another size leaves the touch area unchanged. With no normal
    // texture the box shrinks to 0 × 0.
    setContentSize(normalTex_ ? Size{static_cast<float>(normalTex_->width),
                                     static_cast<float>(normalTex_->height)}
                              : Size{0, 0});
}

const std::string& Button::getCurrentImage() const {
    if (!enabled_ && !disabled_.empty()) return disabled_;
    if (pressed_ && !pressedImage_.empty()) return pressedImage_;
    return normal_;
}

Texture* Button::getCurrentTexture() const {
    // Tests the loaded texture rather than the name, so a state image that gave no texture falls
    // back to the normal one. Disabled outranks pressed.
    if (!enabled_ && disabledTex_) return disabledTex_.get();
    if (pressed_ && pressedTex_) return pressedTex_.get();
    return normalTex_.get();
}

bool Button::hitTest(Vec2 worldPoint) const {
    Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

void Button::onEnter() {
    Node::onEnter();
    // Registered on entry: the dispatcher drops a node's listeners when it
    // leaves the running scene.
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) {
        // The walk starts at the button itself, so one loop covers its own visibility and that of
        // each ancestor.
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        if (!enabled_ || !hitTest(t->getLocation())) return false;
        pressed_ = true;
        if (callback_) callback_(this, TouchEventType::BEGAN);
        return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        // Sliding off drops the highlight and sliding back restores it; MOVED is reported either
        // way.
        pressed_ = hitTest(t->getLocation());
        if (callback_) callback_(this, TouchEventType::MOVED);
    };
    listener->onTouchEnded = [this](Touch* t, Event*) {
        // Cleared before the callback, which therefore already sees the button as released.
        pressed_ = false;
        bool inside = hitTest(t->getLocation());
        if (callback_) callback_(this, inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        pressed_ = false;
        if (callback_) callback_(this, TouchEventType::CANCELED);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), this);
}

}  // namespace engine
