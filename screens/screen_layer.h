// What the five menu screens share as classes: the factory of the screen
// convention and the touch-move and touch-up handlers, which only the puzzle
// scenes give any work (a menu screen acts on touch-down alone).
#pragma once

#include <memory>

#include "app/design_space.h"
#include "app/screen_kit.h"
#include "engine/core/events.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

template <class Screen>
class ScreenLayer : public engine::Layer {
  public:
    /// A new scene whose only child is a freshly built `Screen`; the scene
    /// alone when the build fails.
    static std::unique_ptr<engine::Scene> createScene() { return makeScreenScene<Screen>(); }

    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch*, engine::Event*) {}

  protected:
    /// The screen's backdrop: `image` centred on the canvas, scale 1, z 0.
    engine::Sprite* addBackground(const char* image) {
        engine::Sprite* background = addSprite(this, image, "background", 384, 512, 1);
        return background;
    }
    /// The endless "cover_final_.plist" sparkle at a design point, scale 1.
    engine::ParticleSystem* addCoverParticles(double x, double y, int z) {
        return named(addChild(makeParticles("cover_final_.plist", x, y, 1, -1), z),
                     "coverParticles");
    }
};
