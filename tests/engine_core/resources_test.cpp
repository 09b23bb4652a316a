#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/actions.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/progress_timer.h"
#include "engine/core/random.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/services/log.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

TEST_F(EngineTest, SpriteSizeIsTheImageSizeAndImagesAreDecodedOnce) {
    auto a = Sprite::create("a.png");
    auto a2 = Sprite::create("a.png");
    EXPECT_EQ(a->getContentSize(), (Size{40, 20}));
    EXPECT_EQ(a->getTexture(), a2->getTexture());
    EXPECT_EQ(a->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(a->setTexture("b.png"));
    EXPECT_EQ(a->getContentSize(), (Size{10, 30}));
    EXPECT_EQ(a->getImageFile(), "b.png");
}

TEST_F(EngineTest, MissingOrBrokenImageGivesZeroSizeSpriteAndOneLogLine) {
    { std::ofstream(assets_ + "/broken.png") << "not a png"; }
    LogCapture capture;
    auto missing = Sprite::create("nothere.png");
    auto again = Sprite::create("nothere.png");
    auto broken = Sprite::create("broken.png");
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(broken->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(capture.count("nothere.png"), 1u);
    EXPECT_EQ(capture.count("broken.png"), 1u);
    // A sprite that had an image and is swapped to a missing one shrinks.
    auto s = Sprite::create("a.png");
    EXPECT_FALSE(s->setTexture("nothere.png"));
    EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
}

TEST_F(EngineTest, LabelTakesItsSizeFromTheFont) {
    auto l = Label::create("", "Marker Felt.ttf", 30);
    auto w = Label::create("12345", "Marker Felt.ttf", 30);
    EXPECT_EQ(l->getString(), "");
    EXPECT_GT(w->getContentSize().width, l->getContentSize().width);
    float before = w->getContentSize().width;
    w->setString("1234567890");
    EXPECT_GT(w->getContentSize().width, before);
    w->setColor({251, 230, 65});
    EXPECT_EQ(w->getColor(), (Color3B{251, 230, 65}));
}

TEST_F(EngineTest, ProgressBarShowsItsShareFromTheMidpoint) {
    auto p = ProgressTimer::create(Sprite::create("a.png"));
    EXPECT_EQ(p->getContentSize(), (Size{40, 20}));
    p->setMidpoint({0, 0});
    p->setBarChangeRate({1, 0});
    p->setPercentage(30);
    Rect r = p->getShownFraction();
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.size.width, 0.3f);
    EXPECT_FLOAT_EQ(r.size.height, 1);
    p->setMidpoint({1, 0});
    r = p->getShownFraction();
    EXPECT_FLOAT_EQ(r.origin.x, 0.7f);
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
    EXPECT_EQ(p->getShownFraction(), Rect(0, 0, 1, 1));
}

const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>emitterType</key><real>0</real>
<key>maxParticles</key><real>200</real>
<key>duration</key><real>-1</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
<key>speed</key><real>100</real><key>speedVariance</key><real>20</real>
<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.2</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
<key>startColorBlue</key><real>0.1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorAlpha</key><real>0</real>
<key>startParticleSize</key><real>20</real><key>startParticleSizeVariance</key><real>5</real>
<key>finishParticleSize</key><real>5</real>
<key>gravityx</key><real>0</real><key>gravityy</key><integer>-100</integer>
<key>sourcePositionVariancex</key><string>10</string>
<key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>
<key>textureFileName</key><string>frame1.png</string>
</dict></plist>)";

TEST_F(EngineTest, ParticlesLoadSimulateReproduciblyAndStopAfterTheirDuration) {
    { std::ofstream(assets_ + "/stars.plist") << kPlist; }
    Layer* layer = runLayerScene();
    frames(1);  // the first frame has dt 0
    auto run = [&](uint32_t seed) {
        Random::shared().setSeed(seed);
        auto* p = layer->addChild(ParticleSystem::create("stars.plist"));
        frames(30);
        std::vector<float> xs;
        for (const auto& q : p->getParticles()) xs.push_back(q.position.x);
        p->removeFromParent();
        return xs;
    };
    auto first = run(5);
    EXPECT_GT(first.size(), 50u);
    EXPECT_EQ(first, run(5));
    EXPECT_NE(first, run(6));

    auto* p = layer->addChild(ParticleSystem::create("stars.plist"));
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getBlendFunc().src, 1);
    EXPECT_EQ(p->getConfig().gravity.y, -100);
    EXPECT_EQ(p->getConfig().sourcePositionVariance.x, 10);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->width, 11);
    p->setDuration(0.3f);
    p->setAutoRemoveOnFinish(true);
    frames(30);
    EXPECT_FALSE(p->isActive());
    frames(120);  // the last particles die, then the node removes itself
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(EngineTest, MissingParticleFileGivesAnEmptyEmitter) {
    LogCapture capture;
    Layer* layer = runLayerScene();
    auto* p = layer->addChild(ParticleSystem::create("gone.plist"));
    frames(10);
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(capture.count("gone.plist"), 1u);
}

}  // namespace
