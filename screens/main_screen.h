// Main_Screen: the title. Play opens category selection, more apps asks the
// advertising SDK for its list, any key ends the program. Its build starts
// the background music (through GameApp::GetBannerHeight).
#pragma once

#include <memory>

#include "engine/core/events.h"
#include "engine/core/layer.h"

namespace engine {
class Json;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

class Main_Screen : public engine::Layer {
  public:
    /// A new scene whose only child is a freshly built title layer.
    static std::unique_ptr<engine::Scene> createScene();

    ~Main_Screen() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

    std::string_view className() const override { return "Main_Screen"; }

    engine::Sprite* background = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::ParticleSystem* coverParticles = nullptr;
};
