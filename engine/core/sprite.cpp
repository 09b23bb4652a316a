/*
 * Ties a sprite's image, content size and shown rectangle together, so that changing the image or
 * the rectangle also changes the size.
 */
#include "engine/core/sprite.h"

#include "engine/core/texture_cache.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_unique<Sprite>();
    s->init();
    s->setTexture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::create() {
    auto s = std::make_unique<Sprite>();
    s->init();
    return s;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::setTexture(const std::string& file) {
    imageFile_ = file;
    texture_ = TextureRef(TextureCache::getInstance()->addImage(file));
    Size size =
        texture_ ? Size{static_cast<float>(texture_->width), static_cast<float>(texture_->height)}
                 : Size{0, 0};
    setContentSize(size);
    // A new image discards any sub-rectangle set earlier, so setTextureRect has to come after
    // setTexture.
    textureRect_ = Rect(0, 0, size.width, size.height);
    return static_cast<bool>(texture_);
}

void Sprite::setTextureRect(const Rect& r) {
    // The rectangle is stored as given, without clamping to the texture.
    textureRect_ = r;
    setContentSize(r.size);
}

}  // namespace engine
