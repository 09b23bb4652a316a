// Button: a sprite-like widget with images for its states and a touch
// callback.
//
// The button listens for touches on itself: a touch-down inside its own box
// (edges included) is claimed and swallowed, so nothing below sees it. While
// held it shows the pressed image. A hidden or disabled button (or one under
// a hidden parent) takes no touch.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/texture_cache.h"

namespace engine {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

/// A push button.
class Button : public Node {
  public:
    using Callback = std::function<void(Button*, TouchEventType)>;

    /// Empty names fall back to the normal image.
    static std::unique_ptr<Button> create(const std::string& normalImage,
                                          const std::string& pressedImage = "",
                                          const std::string& disabledImage = "");

    Button();
    std::string_view kind() const override { return "button"; }
    std::string_view className() const override { return "Button"; }
    void onEnter() override;

    void loadTextures(const std::string& normalImage, const std::string& pressedImage = "",
                      const std::string& disabledImage = "");
    /// BEGAN on a claimed touch-down, MOVED while it moves, ENDED when it is
    /// released inside the button, CANCELED when released outside or
    /// cancelled.
    void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return pressed_; }

    /// The image the button shows now, and its texture (may be nullptr).
    const std::string& getCurrentImage() const;
    Texture* getCurrentTexture() const;
    const std::string& getNormalImage() const { return normal_; }

    /// Whether a world point hits the button (its content box, edges in).
    bool hitTest(Vec2 worldPoint) const;

  private:
    std::string normal_, pressedImage_, disabled_;
    TextureRef normalTex_;
    TextureRef pressedTex_;
    TextureRef disabledTex_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace engine
