// LEvelCompletedscr: shown when a puzzle is finished. Its build pays the
// star reward, shows the finished level's picture, unlocks the next level of
// the category, pops in and breathes the earned stars and stores the
// balance. Next goes to the loading screen (and from there to the raised
// level); the menu button and any key open the leave-the-puzzle popup.
#pragma once

#include "screens/screen_layer.h"

namespace engine {
class Label;
class ParticleSystem;
class Sprite;
}  // namespace engine

class LEvelCompletedscr : public ScreenLayer<LEvelCompletedscr> {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    /// Starts the earned stars breathing, once the last one has popped in.
    void StarEffect(float);

    std::string_view className() const override { return "LEvelCompletedscr"; }

    engine::Sprite* background = nullptr;
    engine::ParticleSystem* coverParticles = nullptr;
    engine::Layer* resultLayer = nullptr;
    engine::Sprite* resultPanel = nullptr;
    engine::Sprite* levelPreview = nullptr;
    engine::Sprite* starSprites[4] = {};
    engine::ParticleSystem* sparkleParticles = nullptr;
    engine::ParticleSystem* coinTrail = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Sprite* menuButton = nullptr;
    engine::Sprite* nextButton = nullptr;

  private:
    void openLeavePopup(int localZ);
};
