// The launch, the title screen, the banner fit of a running screen, the
// lifecycle, and whole runs: every screen with the pack (no file the game
// asks for is missing), every screen without it (nothing crashes), and one
// play from launch to the next level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "puzzle/puzzle_scene.h"
#include "screen_fixture.h"
#include "screens/level_completed.h"
#include "screens/loading.h"

namespace {

using AppFlow = ScreenTest;

TEST_F(AppFlow, LaunchSetsUpTheCanvasPreloadsAndRunsTheTitleWithTheTopBanner) {
    h.reset();
    engine::headless::HarnessOptions options;
    options.frame = {1080, 1920};
    h = std::make_unique<engine::headless::Harness>(app, options);
    ASSERT_TRUE(h->launch());
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Mosaico");
    EXPECT_EQ(director->getWinSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(Device_Resosultion_Height, 1920.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getAnimationInterval(), 0.016666668f);
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);

    std::vector<std::string> preloaded;
    for (const engine::Json& e : h->events("effects")) {
        if (e["op"].asString() == "preload") preloaded.push_back(e["name"].asString());
    }
    EXPECT_EQ(preloaded,
              std::vector<std::string>(std::begin(kPreloadedEffects), std::end(kPreloadedEffects)));
    EXPECT_EQ(preloaded.size(), 32u);
    EXPECT_EQ(h->sceneName(), "Main_Screen");
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"bannerAdTop"});
    ASSERT_FALSE(h->events("music").empty());
    EXPECT_EQ(h->events("music")[0]["op"].asString(), "play");
    EXPECT_EQ(h->events("music")[0]["name"].asString(), "backgroundfinal.mp3");
}

TEST_F(AppFlow, AnExistingViewIsKept) {
    engine::Director::getInstance()->setOpenGLView(
        std::make_unique<engine::GLView>("platform window", engine::Size{600, 800}));
    ASSERT_TRUE(h->launch());
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getViewName(), "platform window");
    EXPECT_EQ(Device_Resosultion_Height, 800.0f);
}

TEST_F(AppFlow, TitleButtonsSoundsAndKey) {
    ASSERT_TRUE(h->launch());
    h->wait(0.45);
    EXPECT_FALSE(played("general_tools_back_to_place.mp3"));
    h->wait(0.1);
    EXPECT_TRUE(played("general_tools_back_to_place.mp3"));
    h->wait(1.0);
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_NEAR(node("playButton")->getPositionX(), 348, 0.01);
    EXPECT_NEAR(node("moreButton")->getPositionY(), 258, 0.01);

    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"moreApps"});
    EXPECT_EQ(h->sceneName(), "Main_Screen");
    h->key();
    EXPECT_TRUE(h->ended());
}

TEST_F(AppFlow, EachScreenIsSqueezedOnceUnderTheBanner) {
    const struct {
        int banner;
        float frameHeight;
    } cases[] = {{0, 1024}, {150, 1024}, {-40, 1024}, {150, 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "banner " << c.banner << ", frame " << c.frameHeight);
        TearDown();
        SetUp();
        h.reset();
        engine::headless::HarnessOptions options;
        options.frame = {c.frameHeight * 0.75f, c.frameHeight};
        h = std::make_unique<engine::headless::Harness>(app, options);
        setSimulatedBannerHeight(c.banner);
        ASSERT_TRUE(h->launch());
        // The build's own check came before the top banner was asked for.
        EXPECT_EQ(h->screen()->getScaleY(), 1.0f);
        const float squeezed = 1.0f - static_cast<float>(c.banner) / c.frameHeight;
        h->wait(1.05);
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(), squeezed);
        if (c.banner != 0) {
            EXPECT_EQ(h->screen()->getAnchorPoint(), (engine::Vec2{0.5f, 0}));
        }
        setSimulatedBannerHeight(c.banner + 100);
        h->wait(2.0);
        const float later = c.banner == 0 ? 1.0f - 100.0f / c.frameHeight : squeezed;
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(), later);

        // The next screen is squeezed by its own build, the banner being up.
        h->tap(node("playButton"));
        ASSERT_EQ(h->sceneName(), "LevelScr");
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(),
                        1.0f - static_cast<float>(c.banner + 100) / c.frameHeight);
    }
}

TEST_F(AppFlow, BackgroundFreezesTheLoadingTimelineAndForegroundResumesIt) {
    ASSERT_TRUE(h->launch());
    selectCategory(kCartoon);
    enter(Loading_AD::createScene());
    engine::Node* animation = node("loadingAnimation");
    h->wait(1.0);
    h->background();
    h->wait(5.0);
    EXPECT_FALSE(animation->isVisible());
    h->foreground();
    h->wait(0.9);
    EXPECT_FALSE(animation->isVisible());
    h->wait(0.2);
    EXPECT_TRUE(animation->isVisible());
    // Neither event touched the audio.
    for (const engine::Json& e : h->events("music")) {
        EXPECT_NE(e["op"].asString(), "pause");
    }
}

// Visits every screen and opens the popup; `expectFiles` asks that the pack
// had every file the game named.
void visitEveryScreen(ScreenTest& t, engine::headless::Harness& h) {
    ASSERT_TRUE(h.launch());
    h.wait(1.5);
    h.tap(h.findNode("playButton"));
    ASSERT_EQ(h.sceneName(), "LevelScr");
    h.wait(3.3);
    h.tap(h.findNode("categoryTile[6]"));  // too few coins: the popup
    h.wait(2.0);
    h.tap(h.findNode("popupClose"));
    h.wait(1.2);
    h.tap(h.findNode("categoryTile[1]"));
    h.wait(1.0);
    ASSERT_EQ(h.sceneName(), "SubLvlscr");
    h.tap(h.findNode("levelButton[1]"));
    ASSERT_EQ(h.sceneName(), "JigsawRnd");
    h.wait(2.0);
    starManage = 2;
    t.enterScene(LEvelCompletedscr::createScene());
    h.wait(1.5);
    h.key();
    ASSERT_EQ(open_check, 1);
    h.tap(h.findNode("exitPopup/noButton"));
    h.tap(h.findNode("nextButton"));
    ASSERT_EQ(h.sceneName(), "Loading_AD");
    h.wait(7.3);
    ASSERT_EQ(h.sceneName(), "JigsawRnd");
}

TEST_F(AppFlow, EveryScreenFindsEveryFileItNamesInThePack) {
    visitEveryScreen(*this, *h);
    std::vector<std::string> missing;
    for (const engine::Json& e : h->events("log")) {
        const std::string tag = e["tag"].asString();
        // Fonts come from the system by design; images, sounds and particle
        // files must all be in the pack.
        if (tag == "engine" || tag == "audio") missing.push_back(e["text"].asString());
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(AppFlow, EveryScreenRunsWithoutAnyAssetFile) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("mosaico-no-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    h.reset();
    engine::headless::HarnessOptions options;
    options.assetDir = empty.string();
    h = std::make_unique<engine::headless::Harness>(app, options);
    visitEveryScreen(*this, *h);
    EXPECT_GT(h->count("log"), 0u);
    h.reset();
    std::filesystem::remove_all(empty);
}

}  // namespace
