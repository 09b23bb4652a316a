// The design-space factors for any window, and GetBannerHeight's music start
// and its once-per-layer squeeze.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/bannerly.h"
#include "app/design_space.h"
#include "app/game_app.h"
#include "app/progress.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/services/audio.h"
#include "engine/services/java_bridge.h"
#include "engine/services/trace.h"
#include "platform/desktop/simulated_ad_sdk.h"

namespace {

// Gives nullptr when the current engine is of another kind, so callers must check before use.
engine::RecordingAudio* recordingAudio() {
    return dynamic_cast<engine::RecordingAudio*>(engine::AudioEngine::get());
}

// Gives each test a fresh director, audio engine and simulated SDK, with default progress globals
// and a 768 x 1024 window.
class WindowFixture : public ::testing::Test {
  protected:
    // The order counts: clearing the bridge after registering would remove the simulated SDK
    // again, and the top banner can only be shown once that SDK answers. The window comes after
    // the director's reset, which precedes every new view.
    void SetUp() override {
        engine::FileUtils::setAssetDir(MOSAICO_DEFAULT_ASSETS);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::setInstance(nullptr);
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
        registerSimulatedAdSdk();
        Bannerly::showBannerAdsTop();
        resetProgressGlobals();
        setWindow(768, 1024);
    }
    void TearDown() override {
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
        engine::Director::getInstance()->reset();
        resetProgressGlobals();
    }
    void setWindow(float w, float h) {
        engine::Director::getInstance()->setOpenGLView(
            std::make_unique<engine::GLView>("test", engine::Size{w, h}));
    }
};

// The longer side is divided by 1024 and the shorter by 768, while a square window divides both by
// 1024. So 2048 x 768 gives 2 and 1, and its common scale is the mean, 1.5.
TEST_F(WindowFixture, DesignFactorsFollowTheOrientationRule) {
    const struct {
        float w, h, fx, fy;
    } cases[] = {
        {768, 1024, 1, 1},  {1536, 2048, 2, 2},     {1024, 768, 1, 1},    {2048, 768, 2, 1},
        {1024, 1024, 1, 1}, {512, 512, 0.5f, 0.5f}, {384, 1024, 0.5f, 1},
    };
    for (const auto& c : cases) {
        setWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(designFactorX(), c.fx) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designFactorY(), c.fy) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designScale(), (c.fx + c.fy) * 0.5f);
    }
    setWindow(1536, 2048);
    // Offsets are added after scaling: x is 2 * 306 - 40 = 572, and y is about 2 * 493.07 + 60 =
    // 1046.14.
    const engine::Vec2 p = designSpace(255 * 1.2, 547 * 1024.0 / 1136.0, -40, 60);
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(2.0 * 306.0) - 40);
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(2.0 * (547 * 1024.0 / 1136.0)) + 60);
}

// The scale is 1 minus banner height over device height: 150 of 2000 gives 0.925, and a negative
// height of -40 stretches the layer to 1.02.
TEST_F(WindowFixture, SqueezeHappensOncePerLayerWhateverTheHeight) {
    Device_Resosultion_Height = 2000;
    const struct {
        int banner;
        float scaleAfterFirst;
    } cases[] = {{0, 1.0f}, {150, 1.0f - 150.0f / 2000.0f}, {-40, 1.0f + 40.0f / 2000.0f}};
    for (const auto& c : cases) {
        // Each row needs a new layer, since one that has been squeezed no longer sits at scale 1.
        auto layer = engine::Layer::create();
        layer->init();
        setSimulatedBannerHeight(c.banner);
        GameApp::GetBannerHeight(layer.get());
        EXPECT_FLOAT_EQ(layer->getScaleY(), c.scaleAfterFirst) << c.banner;
        // Anchored at the bottom centre, the layer gives way only at its top edge. The anchor is
        // set even when the height is 0.
        EXPECT_EQ(layer->getAnchorPoint(), (engine::Vec2{0.5f, 0.0f}));
        EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);

        // A later, different height squeezes again only if the first one was
        // 0 (the layer still at exactly 1).
        setSimulatedBannerHeight(300);
        GameApp::GetBannerHeight(layer.get());
        // Only the first row changes here, to 0.85; the others keep 0.925 and 1.02.
        const float expected = c.banner == 0 ? 1.0f - 300.0f / 2000.0f : c.scaleAfterFirst;
        EXPECT_FLOAT_EQ(layer->getScaleY(), expected) << c.banner;
    }
}

// A scale other than 1 marks the layer as already handled, so the anchor must stay as it was too,
// not just the scale.
TEST_F(WindowFixture, ALayerScaledByItsOwnerIsLeftAlone) {
    Device_Resosultion_Height = 1024;
    setSimulatedBannerHeight(150);
    auto layer = engine::Layer::create();
    layer->init();
    const engine::Vec2 anchor = layer->getAnchorPoint();
    layer->setScaleY(0.5f);
    GameApp::GetBannerHeight(layer.get());
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.5f);
    EXPECT_EQ(layer->getAnchorPoint(), anchor);
}

TEST_F(WindowFixture, MusicStartsOnceWithItsVolumesAndIsLeftAloneWhilePlaying) {
    engine::RecordingAudio* audio = recordingAudio();
    ASSERT_NE(audio, nullptr);
    std::vector<std::string> trace;
    engine::Trace::setSink([&trace](const std::string& line) { trace.push_back(line); });
    // A null layer is allowed: the music part runs and there is nothing to squeeze.
    GameApp::GetBannerHeight(nullptr);
    // The sink refers to the local trace, so it is removed before that vector goes out of scope.
    engine::Trace::setSink(nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "backgroundfinal.mp3");
    EXPECT_TRUE(audio->musicLoops());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    // 1.2 is what is asked for; the audio engine clamps it.
    bool effectsAt12 = false;
    // The request is looked up in the trace because the engine's getter would return only the
    // clamped value.
    for (const std::string& line : trace) {
        effectsAt12 |=
            line.find(R"("ev":"effects","op":"volume","value":1.2)") != std::string::npos;
    }
    EXPECT_TRUE(effectsAt12);

    // Volumes that differ from the starting ones make a restart visible, as it would set the music
    // back to 0.3.
    audio->setBackgroundMusicVolume(0.8f);
    audio->setEffectsVolume(0.5f);
    GameApp::GetBannerHeight(nullptr);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);

    // Paused music counts as not playing: the next check starts it again.
    audio->pauseBackgroundMusic();
    GameApp::GetBannerHeight(nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The return from 0.8 to 0.3 shows that the music went through the full start, volumes
    // included, and was not merely resumed.
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
}

}  // namespace
