// SubLvlscr: level selection for the category chosen on LevelScr. Level 1
// is always open, level i when its stored key says so; tapping an open level
// sets the category's level global and opens its puzzle scene at once. Its
// build stores the balance, which carries a purchase made just before.
#pragma once

#include "screens/screen_layer.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class SubLvlscr : public ScreenLayer<SubLvlscr> {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    std::string_view className() const override { return "SubLvlscr"; }

    engine::Sprite* background = nullptr;
    engine::Sprite* levelButton[11] = {};
    engine::ParticleSystem* coverParticles = nullptr;
    engine::Sprite* categoryBanner = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Sprite* moreButton = nullptr;
};
