// Application: the game's entry object.
//
// The platform layer (the headless runner or the desktop backend) finds the
// one Application through getInstance(), asks initGLContextAttrs() before any
// view exists, calls applicationDidFinishLaunching() once, and then pumps
// frames through the director. Lifecycle events reach the other two calls.
#pragma once

namespace engine {

/// Base class of the game's application object.
class Application {
  public:
    /// Registers this object as the instance (the newest one wins).
    Application();
    virtual ~Application();
    /// Runs once the view can be made; returns false to give up.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    /// Asked before the view is made (set GLView::setGLContextAttrs here).
    virtual void initGLContextAttrs() {}

    /// The current application, or nullptr.
    static Application* getInstance();
};

}  // namespace engine
