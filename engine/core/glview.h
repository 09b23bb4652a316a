// GLView: the window (or, headless, the pretend window) and the mapping from
// its pixels to the design canvas.
//
// View coordinates have their origin at the top left, in device pixels;
// design coordinates have theirs at the bottom left. With the exact-fit
// policy the whole design canvas is stretched over the whole frame, each axis
// on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

/// What the app asks of the GL context before the view exists.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

enum class ResolutionPolicy { EXACT_FIT };

/// A view with a title, a frame size in device pixels and a design size.
class GLView {
  public:
    using Factory = std::function<std::unique_ptr<GLView>(const std::string& title)>;

    /// Made by the platform's factory if one is installed, else a plain view
    /// of the default frame size.
    static std::unique_ptr<GLView> create(const std::string& title);
    /// The platform installs how views are made (a window, a headless view).
    static void setFactory(Factory f);
    static void setDefaultFrameSize(Size s);
    static Size getDefaultFrameSize();
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    GLView(std::string title, Size frameSize);
    virtual ~GLView() = default;

    const std::string& getViewName() const { return title_; }
    virtual void setViewName(const std::string& title) { title_ = title; }
    Size getFrameSize() const { return frame_; }
    virtual void setFrameSize(float width, float height);
    /// Until set, the design size is the frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// Device pixels per design unit on each axis.
    float getScaleX() const;
    float getScaleY() const;
    /// View point (top-left origin, pixels) → design point (bottom-left).
    Vec2 convertViewToDesign(Vec2 viewPoint) const;
    Vec2 convertDesignToView(Vec2 designPoint) const;

  private:
    std::string title_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
};

}  // namespace engine
