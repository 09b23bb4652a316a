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
    // Without this reset the fixture's harness would still be alive while the new one is built,
    // because make_unique runs before the assignment destroys the old object.
    h.reset();
    engine::headless::HarnessOptions options;
    options.frame = {1080, 1920};
    h = std::make_unique<engine::headless::Harness>(app, options);
    // Anything but the game's own request, so the check below sees it made.
    engine::GLView::setGLContextAttrs({5, 6, 5, 0, 16, 0, 4});
    ASSERT_TRUE(h->launch());
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Mosaico");
    // The canvas stays 768 x 1024 although the frame is 1080 x 1920, while the height global below
    // takes the frame's own 1920.
    EXPECT_EQ(director->getWinSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(Device_Resosultion_Height, 1920.0f);
    EXPECT_FALSE(director->isDisplayStats());
    // This is 1/60 s rounded to float, and it is compared exactly.
    EXPECT_EQ(director->getAnimationInterval(), 0.016666668f);
    // Each value checked below differs from what was set before the launch, for example 16 depth
    // bits against 24 and 4 samples against 0, so a launch that skipped its request would fail on
    // every line.
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);

    std::vector<std::string> preloaded;
    // The "effects" events carry several kinds of op, so only the preloads are kept, in the order
    // in which they were made.
    for (const engine::Json& e : h->events("effects")) {
        if (e["op"].asString() == "preload") preloaded.push_back(e["name"].asString());
    }
    // Written out here rather than taken from the game's own table, so that a
    // misspelt or dropped name shows.
    const std::vector<std::string> expected = {
        "add.mp3",
        "amezing.mp3",
        "awesome.mp3",
        "beautyful.mp3",
        "Button_Click.mp3",
        "button_touch.mp3",
        "category_change3.mp3",
        "change_background_button.mp3",
        "close_popup.mp3",
        "coloring_selected.mp3",
        "delicious.mp3",
        "fantastic.mp3",
        "general_tools_back_to_place.mp3",
        "great.mp3",
        "last_cheer.mp3",
        "magic_jump_pum.mp3",
        "perfect.mp3",
        "pop_up_open.mp3",
        "welldone.mp3",
        "wonderful.mp3",
        "you_are_very_telented.mp3",
        "you_have_got_skills.mp3",
        "thermometer_progress_scale_0.mp3",
        "scale_up.mp3",
        "girl-oops-try-again.mp3",
        "sound_prize_02.mp3",
        "oh_no.mp3",
        "sfx_p01_4.mp3",
        "win_stage_music.mp3",
        "Button_Drop_Sound.wav",
        "star_flying.mp3",
        "nocin.mp3",
    };
    // Comparing whole vectors checks order and duplicates as well as names. The spellings are
    // those of the files, such as "amezing.mp3", so correcting one here alone breaks the match.
    EXPECT_EQ(preloaded, expected);
    EXPECT_EQ(h->sceneName(), "Main_Screen");
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"bannerAdTop"});
    // Stops the test here when no music was played, since the next two lines index the first
    // event.
    ASSERT_FALSE(h->events("music").empty());
    EXPECT_EQ(h->events("music")[0]["op"].asString(), "play");
    EXPECT_EQ(h->events("music")[0]["name"].asString(), "backgroundfinal.mp3");
}

TEST_F(AppFlow, AnExistingViewIsKept) {
    // The director takes ownership of this view before the launch. Launching must then keep it
    // instead of making its own "Mosaico" view, and the height global must come from its frame,
    // 800.
    engine::Director::getInstance()->setOpenGLView(
        std::make_unique<engine::GLView>("platform window", engine::Size{600, 800}));
    ASSERT_TRUE(h->launch());
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getViewName(), "platform window");
    EXPECT_EQ(Device_Resosultion_Height, 800.0f);
}

TEST_F(AppFlow, TitleButtonsSoundsAndKey) {
    ASSERT_TRUE(h->launch());
    // The two waits bracket the sound: silent at 0.45 s, played by 0.55 s.
    h->wait(0.45);
    EXPECT_FALSE(played("general_tools_back_to_place.mp3"));
    h->wait(0.1);
    EXPECT_TRUE(played("general_tools_back_to_place.mp3"));
    h->wait(1.0);
    // By 1.55 s exactly two effects have sounded, and the buttons are checked at the places they
    // hold by then.
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_NEAR(node("playButton")->getPositionX(), 348, 0.01);
    EXPECT_NEAR(node("moreButton")->getPositionY(), 258, 0.01);

    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"moreApps"});
    EXPECT_EQ(h->sceneName(), "Main_Screen");
    // On the title the key ends the game at once. On the level completed screen the same key opens
    // the exit popup instead.
    h->key();
    EXPECT_TRUE(h->ended());
}

// Covers how the title takes the banner height, when it stops looking for one, and what the next
// screen does. The cases include no banner, a negative height, and the same banner on a frame
// twice as tall.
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
        // The width keeps the 3:4 shape of the 768 x 1024 canvas, giving 768 x 1024 and 1536 x
        // 2048.
        options.frame = {c.frameHeight * 0.75f, c.frameHeight};
        h = std::make_unique<engine::headless::Harness>(app, options);
        setSimulatedBannerHeight(c.banner);
        ASSERT_TRUE(h->launch());
        // The build's own check came before the top banner was asked for.
        EXPECT_EQ(h->screen()->getScaleY(), 1.0f);
        // The banner's share of the frame height is taken off the vertical scale: 150 of 1024
        // gives about 0.854, 150 of 2048 about 0.927, and -40 stretches the screen to about 1.039.
        const float squeezed = 1.0f - static_cast<float>(c.banner) / c.frameHeight;
        h->wait(1.05);
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(), squeezed);
        // With the anchor on the bottom edge the scale holds the bottom in place and moves the top
        // away from the banner. The anchor is not checked for height 0, where the scale stays at
        // 1.
        if (c.banner != 0) {
            EXPECT_EQ(h->screen()->getAnchorPoint(), (engine::Vec2{0.5f, 0}));
        }
        setSimulatedBannerHeight(c.banner + 100);
        h->wait(2.0);
        // A height of 0 leaves the matter open, so the 100 that arrives later is still applied,
        // giving about 0.902. Any other height, even the negative one, is used once: a screen
        // squeezed for 150 keeps its 0.854 although the banner has grown to 250.
        const float later = c.banner == 0 ? 1.0f - 100.0f / c.frameHeight : squeezed;
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(), later);

        // The next screen is squeezed by its own build, the banner being up.
        h->tap(node("playButton"));
        ASSERT_EQ(h->sceneName(), "LevelScr");
        // The new screen goes by the present height, not by the one the title settled on: for 150
        // that is now 250 of 1024, so about 0.756.
        EXPECT_FLOAT_EQ(h->screen()->getScaleY(),
                        1.0f - static_cast<float>(c.banner + 100) / c.frameHeight);
    }
}

TEST_F(AppFlow, BackgroundFreezesTheLoadingTimelineAndForegroundResumesIt) {
    ASSERT_TRUE(h->launch());
    selectCategory(kCartoon);
    enter(Loading_AD::createScene());
    engine::Node* animation = node("loadingAnimation");
    // The animation appears after about 2 s of running time. The scene runs 1.0 s, then 5 s in the
    // background that must not count, then 0.9 s (1.9 in total, still hidden) and 0.2 s more (2.1,
    // shown).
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

// The store ops since the last clearTrace(): "flush", "int KEY=V", "bool KEY=V".
std::vector<std::string> storeOps(const engine::headless::Harness& h) {
    // Each trace event becomes one short line in the order it happened, so a test can compare a
    // whole step at once.
    std::vector<std::string> out;
    for (const engine::Json& e : h.events("store")) {
        const std::string op = e["op"].asString();
        if (op == "flush") {
            out.push_back("flush");
        } else if (op == "set_int") {
            out.push_back("int " + e["key"].asString() + "=" + std::to_string(e["value"].asInt()));
        } else {
            // This branch takes any op that is neither a flush nor an int write as a bool write,
            // so a new kind of store op would need a branch of its own.
            out.push_back("bool " + e["key"].asString() + "=" +
                          (e["value"].asBool() ? "true" : "false"));
        }
    }
    return out;
}

std::vector<std::string> flushes(int n) {
    return std::vector<std::string>(n, "flush");
}

// The left list comes in by value, so the appending is done on the function's own copy and an
// argument that is a named vector keeps its contents.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Follows one new player from the launch to the purchase of a second category. Each step is
// preceded by clearTrace() and compared as a full list, so a surplus write or flush fails just as
// a missing one does, and so does a changed order.
TEST_F(AppFlow, KeysAreWrittenAndTheStoreFlushedOnlyWhereEachScreenDoes) {
    ASSERT_TRUE(h->launch());
    EXPECT_TRUE(storeOps(*h).empty());
    h->wait(1.5);
    h->clearTrace();

    // A new player: six ownership reads, then the first-run rule.
    h->tap(node("playButton"));
    EXPECT_EQ(storeOps(*h), flushes(7) + std::vector<std::string>({"int CoinScore=201", "flush"}));
    h->wait(3.3);
    h->clearTrace();
    h->tap(node("categoryTile[1]"));
    // Opening the first category records ownership but writes no balance, as it costs nothing. The
    // second tile, further down, writes both keys.
    EXPECT_EQ(storeOps(*h), std::vector<std::string>{"bool LevelNumber1=true"});
    // The scene changes between 0.85 and 0.95 s after the tap. Clearing the trace just before that
    // leaves only what the new screen's build does.
    h->wait(0.85);
    h->clearTrace();
    h->wait(0.1);
    ASSERT_EQ(h->sceneName(), "SubLvlscr");
    EXPECT_EQ(storeOps(*h), flushes(9) + std::vector<std::string>{"int CoinScore=201"});

    // The level completed screen is entered without playing, so the globals it reads are set by
    // hand: cartoon level 2 has just been finished.
    starManage = 1;
    CartoonNumber = 2;
    h->clearTrace();
    enter(LEvelCompletedscr::createScene());
    // Finishing level 2 unlocks level 3, and the balance grows by 100, from 201 to 301. Neither
    // write is followed by a flush.
    EXPECT_EQ(storeOps(*h),
              (std::vector<std::string>{"bool Cartoonlevel3=true", "int CoinScore=301"}));
    h->clearTrace();
    h->key();
    // Opening the exit popup writes the balance again, unchanged.
    EXPECT_EQ(storeOps(*h), std::vector<std::string>{"int CoinScore=301"});
    // The popup is closed before the next button is tapped, and the clear that follows drops
    // anything the closing wrote.
    h->tap(node("exitPopup/noButton"));
    h->clearTrace();
    h->tap(node("nextButton"));
    ASSERT_EQ(h->sceneName(), "Loading_AD");
    EXPECT_EQ(storeOps(*h), std::vector<std::string>{"int CoinScore=301"});

    // Back on the category screen as a player who has opened cartoon: the
    // seven recorded pointers, no write; a purchase stores both keys at once.
    enter(LEvelCompletedscr::createScene());
    // The way back to the category screen leads through the exit popup. The trace is cleared once
    // it is open, so only the yes button's step is listed.
    h->key();
    h->clearTrace();
    h->tap(node("exitPopup/yesButton"));
    ASSERT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(storeOps(*h), flushes(7));
    h->wait(3.3);
    h->clearTrace();
    h->tap(node("categoryTile[2]"));
    // The balance is written before the ownership key, and no flush follows either of them.
    EXPECT_EQ(storeOps(*h),
              (std::vector<std::string>{"int CoinScore=101", "bool LevelNumber2=true"}));
}

TEST_F(AppFlow, MoreAppsButtonsClickBeforeTheSdkCallExceptThePopupsAfter) {
    // The click sound and the more-apps call since the last clearTrace(), in
    // the order they happened.
    auto clickAndCall = [this] {
        // The raw trace lines are read because events() returns one kind of event at a time, which
        // would lose the order between a sound and a call.
        std::vector<std::string> out;
        for (const std::string& line : h->traceLines()) {
            // A line that does not parse is replaced by a default Json instead of ending the test.
            const engine::Json e = engine::Json::parse(line).value_or(engine::Json());
            if (e["ev"].asString() == "sound" &&
                e["name"].asString() == "category_selection_1.mp3") {
                out.push_back("click");
            } else if (e["ev"].asString() == "java" && e["method"].asString() == "moreApps") {
                out.push_back("moreApps");
            }
        }
        return out;
    };
    // The title, the level selection and the loading screen share this order. Comparing the full
    // list also proves that one tap gives one click and one call.
    const std::vector<std::string> clickFirst = {"click", "moreApps"};

    seasonedPlayer(100);
    ASSERT_TRUE(h->launch());
    h->wait(1.5);
    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(clickAndCall(), clickFirst) << "title";

    h->tap(node("playButton"));
    openLevels(1);
    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(clickAndCall(), clickFirst) << "level selection";

    enter(Loading_AD::createScene());
    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(clickAndCall(), clickFirst) << "loading";

    enter(LEvelCompletedscr::createScene());
    h->key();
    h->clearTrace();
    h->tap(node("exitPopup/moreButton"));
    // The popup's button works the other way round, calling first and clicking after, so it needs
    // its own expected list.
    EXPECT_EQ(clickAndCall(), (std::vector<std::string>{"moreApps", "click"})) << "popup";
}

// Visits every screen and opens the popup; `expectFiles` asks that the pack
// had every file the game named.
void visitEveryScreen(ScreenTest& t, engine::headless::Harness& h) {
    // A failed ASSERT in here returns from this helper only. The calling test then still carries
    // on with its own checks.
    ASSERT_TRUE(h.launch());
    h.wait(1.5);
    h.tap(h.findNode("playButton"));
    ASSERT_EQ(h.sceneName(), "LevelScr");
    h.wait(3.3);
    h.tap(h.findNode("categoryTile[6]"));  // too few coins: the popup
    h.wait(2.0);
    // The popup must be closed, and given time to go, before the first tile is tapped.
    h.tap(h.findNode("popupClose"));
    h.wait(1.2);
    h.tap(h.findNode("categoryTile[1]"));
    h.wait(1.0);
    ASSERT_EQ(h.sceneName(), "SubLvlscr");
    h.tap(h.findNode("levelButton[1]"));
    ASSERT_EQ(h.sceneName(), "JigsawRnd");
    h.wait(2.0);
    // The puzzle is not played to its end: the completed screen is entered directly, with its star
    // global set beforehand.
    starManage = 2;
    t.enterScene(LEvelCompletedscr::createScene());
    h.wait(1.5);
    h.key();
    // Confirms that the key opened the exit popup, which the next tap relies on.
    ASSERT_EQ(open_check, 1);
    h.tap(h.findNode("exitPopup/noButton"));
    h.tap(h.findNode("nextButton"));
    ASSERT_EQ(h.sceneName(), "Loading_AD");
    // The loading screen moves on to the puzzle by itself within this time, without a tap.
    h.wait(7.3);
    ASSERT_EQ(h.sceneName(), "JigsawRnd");
}

TEST_F(AppFlow, EveryScreenFindsEveryFileItNamesInThePack) {
    visitEveryScreen(*this, *h);
    std::vector<std::string> missing;
    // Missing files show up as log events, so the visit runs first and its log is searched
    // afterwards.
    for (const engine::Json& e : h->events("log")) {
        const std::string tag = e["tag"].asString();
        // Fonts come from the system by design; images, sounds and particle
        // files must all be in the pack.
        if (tag == "engine" || tag == "audio") missing.push_back(e["text"].asString());
    }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(AppFlow, EveryScreenRunsWithoutAnyAssetFile) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // directory.
    const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                        ("mosaico-no-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    h.reset();
    engine::headless::HarnessOptions options;
    options.assetDir = empty.string();
    h = std::make_unique<engine::headless::Harness>(app, options);
    visitEveryScreen(*this, *h);
    // The visit must have logged something. An empty log would suggest that files were found after
    // all and the test proved nothing.
    EXPECT_GT(h->count("log"), 0u);
    // The harness is destroyed before the directory it was given as its asset directory is
    // removed.
    h.reset();
    std::filesystem::remove_all(empty);
}

}  // namespace
