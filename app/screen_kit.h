// The vocabulary every screen and the puzzle scene are written in: named
// sprites and counter labels at design points, the touch and key listeners,
// the banner recheck, the touch point, the sounds, particle effects and the
// four recurring motion shapes.
//
// All shapes are engine actions on a node: they advance only while the
// director runs (they freeze while the leave-the-puzzle popup has paused it)
// and they end when the node's scene is replaced, so a left screen's pending
// steps never run.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/events.h"
#include "engine/core/geometry.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"

namespace engine {
class Action;
class Label;
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

/// Level selection's button of an open level, %d = level.
inline constexpr std::string_view kLevelButtonImage = "sublv%d.png";
/// The puzzle's level badge, %d = level.
inline constexpr std::string_view kLevelBadgeImage = "levelcountlev_%d.png";

/// The click sound of every button.
inline constexpr const char* kClickSound = "category_selection_1.mp3";
/// The only music.
inline constexpr const char* kBackgroundMusic = "backgroundfinal.mp3";

/// Plays an effect by file name: no loop, pitch 1, pan 0, gain 1; the id is
/// not kept (no effect is ever stopped on its own).
void playEffect(const char* file);
/// Plays the click sound.
void clickSound();

/// The touch in the layer's own node space (design units). Every screen
/// hit-tests its buttons against this point.
engine::Vec2 touchPoint(const engine::Layer* layer, const engine::Touch* touch);
/// Whether `node` exists and its bounding box (in its parent's space)
/// contains `p`, edges included. A node that failed to load has a zero box
/// and is hit only exactly at its position.
bool hits(const engine::Node* node, engine::Vec2 p);

/// Repeat forever: wait 1 s, then GameApp::GetBannerHeight(layer). Run on
/// the layer itself.
void bannerRecheck(engine::Layer* layer);
/// What every screen build but the loading screen's and the popup's does
/// first: GetBannerHeight on the layer, then start bannerRecheck.
void fitUnderBanner(engine::Layer* layer);

/// A particle system from a plist, at a design point, scaled by the design
/// rule, with its duration set right away (-1: endless). Returns the owning
/// pointer for the caller to add; never null (a missing plist emits nothing).
std::unique_ptr<engine::ParticleSystem> makeParticles(const std::string& plist, double x, double y,
                                                      float scale, float duration);

/// A t-second delay and then `step`, run on `node` (normally the screen
/// layer). A delay of 0 runs the step from the next action update, never
/// inside this call.
void delayedCall(engine::Node* node, float t, std::function<void()> step);

/// Repeat forever: scale to a x designScale over t, then to b x designScale
/// over t, no easing.
std::unique_ptr<engine::Action> pulse(float t, float a, float b);
/// Repeat forever: rotate to -5 degrees over 0.2 s, then to +5 (or +5 first
/// when `positiveFirst`).
std::unique_ptr<engine::Action> wobble(bool positiveFirst);

/// The easing of popBounce's first step.
enum class BounceEasing { none, backOut, backInOut };
/// Scale to 1.2 x designScale over t with `easing`, then to designScale over
/// 0.1 s without easing.
std::unique_ptr<engine::Action> popBounce(float t, BounceEasing easing);

/// Whether a popup that opens by scaling is fully open (scale exactly
/// designScale) or fully closed (exactly 0 x designScale). Taps that need one
/// of the two states are ignored while it animates. Exact float tests on
/// purpose.
bool isPopupOpen(const engine::Node* popup);
bool isPopupClosed(const engine::Node* popup);

/// The factory convention of every screen but the leave-the-puzzle popup: a
/// new scene and a new layer (allocated without throwing; its members start
/// null), built with init(); a layer whose build fails is dropped and the
/// scene is returned without it.
template <class L>
std::unique_ptr<engine::Scene> makeScreenScene() {
    std::unique_ptr<engine::Scene> scene = engine::Scene::create();
    std::unique_ptr<L> layer(new (std::nothrow) L());
    if (scene && layer && layer->init()) scene->addChild(std::move(layer));
    return scene;
}

/// Registers the one-by-one touch listener (scene-graph priority, not
/// swallowing) with the layer's onTouchBegan, onTouchMoved and onTouchEnded.
/// A cancelled touch calls nothing.
template <class L>
void listenForTouches(L* layer) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) {
        return layer->onTouchBegan(t, e);
    };
    listener->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) {
        layer->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) {
        layer->onTouchEnded(t, e);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), layer);
}

/// Registers the keyboard listener (scene-graph priority) with the layer's
/// onKeyReleased; every key counts as back.
template <class L>
void listenForKeys(L* layer) {
    auto listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](engine::KeyCode code, engine::Event* e) {
        layer->onKeyReleased(code, e);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), layer);
}

/// A sprite of `image` added to `parent` at local z `z`, named `name` (the
/// member it is kept in, for the dump), at the design point (x, y) and scaled
/// `scale` x designScale. Returns the handle.
engine::Sprite* addSprite(engine::Node* parent, const std::string& image, const std::string& name,
                          double x, double y, float scale, int z = 0);

/// The text of a counter label (coins, moves): the plain decimal value.
std::string counterText(int value);
/// A counter label: `value` in the counters' font and yellow, `fontSize`
/// points, named, at a design point, scale 1, local z `z`.
engine::Label* addCounterLabel(engine::Node* parent, int value, const std::string& name, double x,
                               double y, float fontSize = 30, int z = 0);

/// Gives a member node its dump name and returns it (null stays null).
template <class N>
N* named(N* node, const std::string& name) {
    if (node) node->setName(name);
    return node;
}
/// "member[i]", the dump name of an array entry.
std::string indexedName(const char* member, int index);
