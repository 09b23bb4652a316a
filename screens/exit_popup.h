// Exit_PopUp_Ad_View: the leave-the-puzzle popup. Unlike the other screens
// it is not a scene: its opener (a puzzle scene or the level-completed
// screen) pauses the director and the music and adds it over itself. While it
// is up a rectangle banner replaces the top banner and open_check is 1.
// Yes leaves for category selection with the music from its start; no
// resumes everything and parks the popup's nodes off-screen (the popup stays
// in the tree until its parent's scene ends; a later opener makes a new one).
#pragma once

#include <memory>

#include "engine/core/button.h"
#include "engine/core/events.h"
#include "engine/core/layer.h"

namespace engine {
class Sprite;
}

class Exit_PopUp_Ad_View : public engine::Layer {
  public:
    /// A new, built popup for the opener to add; nullptr when its build fails.
    static std::unique_ptr<Exit_PopUp_Ad_View> create();

    ~Exit_PopUp_Ad_View() override;
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Button handlers; each acts on touch-down (BEGAN) only.
    /// The full-window shield: takes the touches meant for the paused screen.
    void touchEvent(engine::Button* sender, engine::TouchEventType type);
    void Yes_touchEvent(engine::Button* sender, engine::TouchEventType type);
    void No_touchEvent(engine::Button* sender, engine::TouchEventType type);
    void More_touchEvent(engine::Button* sender, engine::TouchEventType type);

    std::string_view className() const override { return "Exit_PopUp_Ad_View"; }

    float windowWidth = 0;
    float windowHeight = 0;
    float factorX = 0;
    float factorY = 0;
    engine::Sprite* exitPanel = nullptr;
    engine::Button* shieldButton = nullptr;
    engine::Button* yesButton = nullptr;
    engine::Button* noButton = nullptr;
    engine::Button* moreButton = nullptr;

  private:
    engine::Vec2 popupPoint(float x, float y) const;
};
