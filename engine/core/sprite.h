// Sprite: a node showing one image file from the texture cache.
//
// The content size is the image's size in pixels. A file that is missing or
// cannot be decoded gives a sprite of size 0 × 0 (and one log line naming
// the file), never a crash: game code goes on as if the picture were blank.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/texture_cache.h"

namespace engine {

/// A node drawing an image, anchored at its centre by default.
class Sprite : public Node {
  public:
    /// A sprite showing `file` (resolved against the asset folder).
    static std::unique_ptr<Sprite> create(const std::string& file);
    /// A sprite without an image (size 0 × 0).
    static std::unique_ptr<Sprite> create();

    Sprite();
    std::string_view kind() const override { return "sprite"; }
    std::string_view className() const override { return "Sprite"; }

    /// Swaps the image; the content size becomes the new image's size (0 × 0
    /// when it cannot be loaded). Returns whether the image loaded.
    bool setTexture(const std::string& file);
    /// The cached texture, or nullptr for a sprite without a loaded image.
    Texture* getTexture() const { return texture_.get(); }
    /// The file name last given (the dump's `image`), even if it failed.
    const std::string& getImageFile() const { return imageFile_; }
    /// Sub-rectangle of the texture shown, in texture pixels (bottom-left
    /// origin); the whole image unless set.
    void setTextureRect(const Rect& r);
    Rect getTextureRect() const { return textureRect_; }

  private:
    TextureRef texture_;
    std::string imageFile_;
    Rect textureRect_;
};

}  // namespace engine
