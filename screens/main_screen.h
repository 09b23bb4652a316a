// Main_Screen: the title. Play opens category selection, more apps asks the
// advertising SDK for its list, any key ends the program. Its build starts
// the background music (through GameApp::GetBannerHeight).
#pragma once

#include "screens/screen_layer.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class Main_Screen : public ScreenLayer<Main_Screen> {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    std::string_view className() const override { return "Main_Screen"; }

    engine::Sprite* background = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::ParticleSystem* coverParticles = nullptr;
};
