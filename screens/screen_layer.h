// What the five menu screens share as classes: the factory of the screen
// convention and the touch-move and touch-up handlers, which only the puzzle
// scenes give any work (a menu screen acts on touch-down alone).
#pragma once

#include <memory>

#include "app/screen_kit.h"
#include "engine/core/events.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"

template <class Screen>
class ScreenLayer : public engine::Layer {
  public:
    /// A new scene whose only child is a freshly built `Screen`; the scene
    /// alone when the build fails.
    static std::unique_ptr<engine::Scene> createScene() { return makeScreenScene<Screen>(); }

    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}
};
