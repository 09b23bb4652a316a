/*
 * Supplies the building blocks that screens share: sounds, hit tests, the banner fit, particles,
 * repeating and one-shot actions, and named sprites and labels. Nodes are laid out through placeAt
 * and scaleBy, and the scaling actions multiply by designScale too, so animated and static nodes
 * agree in size. A popup's scale doubles as its state: popBounce settles at the design scale,
 * which is the value isPopupOpen looks for.
 */
#include "app/screen_kit.h"

#include "app/design_space.h"
#include "app/game_app.h"
#include "engine/core/actions.h"
#include "engine/core/events.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"

using engine::Action;
using engine::ActionInterval;

void playEffect(const char* file) {
    engine::AudioEngine::get()->playEffect(file);
}

void clickSound() {
    playEffect(kClickSound);
}

engine::Vec2 touchPoint(const engine::Layer* layer, const engine::Touch* touch) {
    if (!layer || !touch) return {};
    return layer->convertToNodeSpace(touch->getLocation());
}

bool hits(const engine::Node* node, engine::Vec2 p) {
    return node && node->getBoundingBox().containsPoint(p);
}

void bannerRecheck(engine::Layer* layer) {
    if (!layer) return;
    // Repeats every second because the banner's height may become known only after the screen is
    // built. Once the layer has been squeezed, the call leaves its scale alone but still restarts
    // music that has stopped.
    layer->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([layer] { GameApp::GetBannerHeight(layer); }))));
}

void fitUnderBanner(engine::Layer* layer) {
    // The first fit happens at once, since the repeating check waits a second before its first
    // call.
    GameApp::GetBannerHeight(layer);
    bannerRecheck(layer);
}

std::unique_ptr<engine::ParticleSystem> makeParticles(const std::string& plist, double x, double y,
                                                      float scale, float duration) {
    auto particles = engine::ParticleSystem::create(plist);
    // A failed creation is passed on as null, so callers must test the result before adding it.
    if (!particles) return particles;
    placeAt(particles.get(), x, y);
    scaleBy(particles.get(), scale);
    particles->setDuration(duration);
    return particles;
}

void delayedCall(engine::Node* node, float t, std::function<void()> step) {
    // Without a node nothing can run the delay, so step is dropped and never called.
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(t),
                                             engine::CallFunc::create(std::move(step))));
}

std::unique_ptr<Action> pulse(float t, float a, float b) {
    // Read once, when the action is built; a and b are design scales, and a later change of window
    // size does not reach a running pulse.
    const float s = designScale();
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(t, a * s), engine::ScaleTo::create(t, b * s)));
}

std::unique_ptr<Action> wobble(bool positiveFirst) {
    // The angles are absolute targets, so the node swings between 5 and -5 degrees instead of
    // turning further each time.
    const float first = positiveFirst ? 5.0f : -5.0f;
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::RotateTo::create(0.2f, first), engine::RotateTo::create(0.2f, -first)));
}

std::unique_ptr<Action> popBounce(float t, BounceEasing easing) {
    const float s = designScale();
    // Overshoots to 1.2 times the design scale, then settles back in 0.1 s. The easing shapes only
    // the growth, not the settling.
    std::unique_ptr<ActionInterval> grow = engine::ScaleTo::create(t, 1.2f * s);
    switch (easing) {
        case BounceEasing::backOut:
            grow = engine::EaseBackOut::create(std::move(grow));
            break;
        case BounceEasing::backInOut:
            grow = engine::EaseBackInOut::create(std::move(grow));
            break;
        case BounceEasing::none:
            break;
    }
    return engine::Sequence::create(std::move(grow), engine::ScaleTo::create(0.1f, s));
}

bool isPopupOpen(const engine::Node* popup) {
    // The exact comparison makes a popup that is still growing or shrinking count as neither open
    // nor closed, and a null popup gives false in both tests.
    return popup && popup->getScale() == designScale();
}

bool isPopupClosed(const engine::Node* popup) {
    return popup && popup->getScale() == designScale() * 0;
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& image, const std::string& name,
                          double x, double y, float scale, int z) {
    // The parent takes ownership of the sprite and must not be null; the plain pointer returned is
    // for further setup by the caller.
    engine::Sprite* sprite = named(parent->addChild(engine::Sprite::create(image), z), name);
    placeAt(sprite, x, y);
    scaleBy(sprite, scale);
    return sprite;
}

std::string counterText(int value) {
    return std::to_string(value);
}

engine::Label* addCounterLabel(engine::Node* parent, int value, const std::string& name, double x,
                               double y, float fontSize, int z) {
    engine::Label* label = named(
        parent->addChild(engine::Label::create(counterText(value), "Marker Felt.ttf", fontSize), z),
        name);
    placeAt(label, x, y);
    scaleBy(label, 1);
    label->setColor({251, 230, 65});
    return label;
}

std::string indexedName(const char* member, int index) {
    // For example, "piece" with index 3 gives "piece[3]".
    return std::string(member) + "[" + std::to_string(index) + "]";
}
