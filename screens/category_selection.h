// LevelScr: category selection. Six tiles fly in, the price tags of the
// categories not owned pop in under them, and from 3.2 s on a tap on a
// category that is owned (or can be paid now) selects it and opens level
// selection 0.9 s later. Too few coins opens the not-enough-coins popup. The
// back button and any key go back to the title. Its build loads the
// ownership flags and the balance (and gives a new player 201 coins).
#pragma once

#include "screens/screen_layer.h"

namespace engine {
class Json;
class Label;
class ParticleSystem;
class Sprite;
}  // namespace engine

class LevelScr : public ScreenLayer<LevelScr> {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    /// One arrival sound; the first six calls play one sound, the later ones
    /// another.
    void Sound_come(float);
    /// Runs when the last tile has landed: second sound series, price tags
    /// pop in, taps are taken from 1.6 s later.
    void objectcome(float);
    /// Opens the not-enough-coins popup (only while a tap is being handled).
    void EnoughCoin(float);

    std::string_view className() const override { return "LevelScr"; }
    void describeState(engine::Json& state) const override;

    engine::Sprite* background = nullptr;
    engine::Sprite* categoryTile[7] = {};
    engine::Sprite* priceTag[7] = {};
    engine::ParticleSystem* coverParticles = nullptr;
    int soundCount = 0;
    /// 0 tiles arriving, 1 ready for a tap, 2 a tile was tapped.
    int inputState = 0;
    engine::Layer* popupLayer = nullptr;
    engine::Sprite* pageShade = nullptr;
    engine::Sprite* popupMessage = nullptr;
    engine::Sprite* popupClose = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Sprite* coinPanel = nullptr;
    engine::ParticleSystem* sparkParticle = nullptr;

  private:
    void openCategory();
};
