// The desktop window on a virtual X server (CTest runs this program through
// xvfb-run): the window the game's launch opens, what it draws, its input
// and its loop, and the real executable playing a script in it.
#include "engine/sdl/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/file_utils.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/sdl/renderer.h"
#include "tests/engine_sdl/test_images.h"
#include "tests/platform_desktop/run_program.h"

using namespace engine;

namespace {

// The director, view factory and texture cache are shared by the whole process, so each test sets
// them up afresh and clears them afterwards.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but GoogleTest still calls TearDown, which must
        // therefore cope with no window having been opened.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no display: " << SDL_GetError();
        Director::getInstance()->reset();
        GLContextAttrs attrs;  // what the game asks for: RGBA8, depth 24, stencil 8
        GLView::setGLContextAttrs(attrs);
        // This only registers how a window is to be made; none opens until openGameView calls
        // GLView::create. A test can thus install other options first. 300x400 has the 3:4 shape
        // of the design, so no bars appear.
        installWindowFactory(WindowOptions{300, 400});
        installSdlImageLoaders();
        FileUtils::setAssetDir(images.path);
        images.solid("red.png", 40, 40, 0xFF0000FF);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
        // The cache outlives the window, so it is emptied to make the next test load red.png again
        // for its own renderer.
        TextureCache::getInstance()->removeAllTextures();
        GLView::setFactory(nullptr);
    }

    // Returns nullptr if no window view was made, so callers assert on it first. The pointer is
    // borrowed from the director and is good until TearDown clears the view.
    WindowView* openGameView() {
        // What the game's launch does: no view yet, so create one with the title.
        Director::getInstance()->setOpenGLView(GLView::create("Mosaico"));
        auto* window = dynamic_cast<WindowView*>(Director::getInstance()->getOpenGLView());
        if (window) window->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        return window;
    }

    TestImageDir images;
};

TEST_F(WindowTest, LaunchOpensAResizablePortraitWindowWithTheTitle) {
    WindowView* window = openGameView();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "Mosaico");
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(window->getFrameSize(), (Size{300, 400}));
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE);
    RecordProperty("renderer", window->usesGL() ? "opengl" : "software");
    // The attributes are only asked for when GL is in use, as a software renderer has no context
    // to ask. A driver may grant more bits than requested, hence minimums instead of exact values.
    if (window->usesGL()) {
        int depth = 0, stencil = 0, alpha = 0;
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
        SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
        EXPECT_GE(depth, 24);
        EXPECT_GE(stencil, 8);
        EXPECT_GE(alpha, 8);
    }
    window->setViewName("Renamed");
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "Renamed");
}

TEST_F(WindowTest, DrawsTheSceneStretchedOverTheWindow) {
    WindowView* window = openGameView();
    ASSERT_NE(window, nullptr);
    auto scene = Scene::create();
    Sprite* cover = scene->addChild(Sprite::create("red.png"));
    cover->setAnchorPoint({0, 0});
    // The image is 40 pixels square, so 384 / 40 = 9.6 and 1024 / 40 = 25.6 stretch it to 384x1024
    // design points, half of the 768 wide canvas.
    cover->setScale(384 / 40.0f, 1024 / 40.0f);  // the left half of the canvas
    SceneRenderer& r = window->renderer();
    r.setDesignSize({768, 1024});
    r.clear();
    r.drawTree(scene.get());
    SDL_Point out = r.outputSize();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(r.readPixels(rgba, w, h));
    ASSERT_EQ(w, out.x);
    // The pixels are rows of four bytes, red first, so this picks the red byte at x, y.
    auto red = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_EQ(red(w / 4, h / 2), 255);
    EXPECT_EQ(red(w * 3 / 4, h / 2), 0);
    // Three pixels either side of the middle, once near each end of the height: the edge must be
    // in the right place, but its blended pixels are not judged.
    EXPECT_EQ(red(w / 2 - 3, 2), 255);
    EXPECT_EQ(red(w / 2 + 3, h - 3), 0);
}

TEST_F(WindowTest, LoopDeliversClicksAndEndsWhenTheWindowCloses) {
    WindowView* window = openGameView();
    ASSERT_NE(window, nullptr);
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    std::vector<Vec2> downs;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&downs](Touch* t, Event*) {
        downs.push_back(t->getLocation());
        // Returning true claims the touch for this listener.
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), layer);
    Director::getInstance()->runWithScene(std::move(scene));

    int frames = 0;
    // The loop calls this function once a frame. Events pushed in it are handled by the loop
    // itself, so click and close take the same way as a user's.
    int status = runWindowLoop(*window, [&] {
        ++frames;
        SDL_Event e{};
        if (frames == 2) {
            // A click a quarter of the way in from the left, at mid height.
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.windowID = SDL_GetWindowID(window->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 75;
            e.button.y = 200;
            SDL_PushEvent(&e);
        } else if (frames == 4) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return frames < 100;  // a stop in case the close is lost
    });
    EXPECT_EQ(status, 0);
    // The quit pushed in frame 4 ends the loop before a fifth call. 100 would mean the close was
    // lost.
    EXPECT_EQ(frames, 4);
    ASSERT_EQ(downs.size(), 1u);
    // Window pixels become design points: 75 / 300 * 768 = 192 and 200 / 400 * 1024 = 512. At mid
    // height the result is the same whether y counts from the top or the bottom.
    EXPECT_EQ(downs[0], (Vec2{192, 512}));
}

TEST_F(WindowTest, AWideWindowShowsTheCanvasLetterboxedAndTakesClicksOnItOnly) {
    // Replaces the factory from SetUp, which works because no view has been created yet.
    installWindowFactory(WindowOptions{1000, 500});
    WindowView* window = openGameView();
    ASSERT_NE(window, nullptr);
    // The game's frame is the 3:4 canvas; the window keeps its asked size.
    EXPECT_EQ(window->getFrameSize(), (Size{375, 500}));
    EXPECT_EQ(window->windowSize().x, 1000);

    auto scene = Scene::create();
    Sprite* cover = scene->addChild(Sprite::create("red.png"));
    cover->setAnchorPoint({0, 0});
    // 2000 points each way overshoot the 768x1024 canvas, so red would spill into the bars if
    // drawing were not clipped to it.
    cover->setScale(2000 / 40.0f, 2000 / 40.0f);  // past every edge of the canvas
    Layer* layer = scene->addChild(Layer::create());
    std::vector<Vec2> downs;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&downs](Touch* t, Event*) {
        downs.push_back(t->getLocation());
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), layer);

    SceneRenderer& r = window->renderer();
    SDL_Point out{0, 0};
    SDL_GetRendererOutputSize(r.sdl(), &out.x, &out.y);
    // The positions probed below are fixed pixel numbers, which only hold if the output is exactly
    // as wide as the window.
    ASSERT_EQ(out.x, 1000);
    r.setDesignSize({768, 1024});
    // The canvas is 375 wide, so each bar takes (1000 - 375) / 2 = 312.5 pixels. The probes at 311
    // and 313, and at 686 and 688, leave out the column where the half pixel may fall either way.
    r.setCanvas(letterbox(out, window->getFrameSize()));
    r.drawFrame(scene.get(), nullptr);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(r.readPixels(rgba, w, h));
    ASSERT_EQ(w, 1000);
    auto red = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_EQ(red(100, 250), 0) << "the left bar";
    EXPECT_EQ(red(311, 250), 0);
    EXPECT_EQ(red(313, 250), 255) << "the canvas";
    EXPECT_EQ(red(686, 10), 255);
    EXPECT_EQ(red(688, 250), 0) << "the right bar";
    r.setCanvas(std::nullopt);

    // The scene is handed over only now, because the drawing above still needed it through
    // scene.get().
    Director::getInstance()->runWithScene(std::move(scene));
    int frames = 0;
    runWindowLoop(*window, [&] {
        ++frames;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window->window());
        e.button.button = SDL_BUTTON_LEFT;
        // The event is filled in on each frame but pushed only on some. Quitting at frame 5 leaves
        // the click from frame 3 time to arrive.
        if (frames == 2) {
            e.button.x = 100;  // in a bar: ignored
            e.button.y = 250;
            SDL_PushEvent(&e);
        } else if (frames == 3) {
            // A quarter of the way into the canvas, at mid height.
            e.button.x = 312 + 375 / 4;
            e.button.y = 250;
            SDL_PushEvent(&e);
        } else if (frames == 5) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return frames < 100;
    });
    // Exactly one touch: the click at x 100 lay in the left bar and never reached the listener.
    ASSERT_EQ(downs.size(), 1u);
    // Whole-number division gives 375 / 4 = 93, and 93 / 375 * 768 is about 190.5, so the
    // tolerance of 3 covers the rounding and the half-pixel bar.
    EXPECT_NEAR(downs[0].x, 192, 3);
    EXPECT_NEAR(downs[0].y, 512, 1);
    EXPECT_EQ(window->getFrameSize(), (Size{375, 500}));

    // Full screen and back: the game's frame stays what it was at launch.
    window->toggleFullscreen();
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN);
    window->toggleFullscreen();
    EXPECT_FALSE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(window->getFrameSize(), (Size{375, 500}));
}

TEST(WindowedExecutable, PlaysAScriptInAWindowAndQuits) {
    // This test runs outside the fixture, so it needs its own check for a display.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    TempDir dir;
    std::string script = dir.file("play.txt", "wait 1.2\ntap 347 250\nwait 0.5\nquit\n");
    std::string trace = dir.path + "/trace.jsonl";
    std::string frameLog = dir.path + "/frames.txt";
    ProgramResult r =
        runProgram(MOSAICO_EXE, {"--script", script, "--trace", trace, "--window", "240x320",
                                 "--data", dir.path, "--ads", "sim", "--frame-log", frameLog});
    EXPECT_EQ(r.status, 0) << r.err;
    // The program falls back to a headless run by itself and would still end with status 0. Only
    // the absence of these messages shows that a window was really used.
    EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no GL window"), std::string::npos) << r.err;
    std::string lines = readWholeFile(trace);
    EXPECT_NE(lines.find(R"("ev":"scene","name":"Main_Screen")"), std::string::npos);
    EXPECT_NE(lines.find(R"("ev":"scene","name":"LevelScr")"), std::string::npos);

    // One line a tick, `seconds work_ms presented`, in time order; the
    // script's 1.7 s are about a hundred ticks.
    std::istringstream log(readWholeFile(frameLog));
    std::string line;
    int ticks = 0, presented = 0;
    // Starting below zero lets the first line carry time 0.
    double last = -1;
    while (std::getline(log, line)) {
        double seconds = -1, work = -1;
        int shown = -1;
        char rest = 0;
        // The trailing %c catches leftovers: exactly 3 conversions mean three numbers and nothing
        // after them, while a fourth would mean extra text on the line.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %d%c", &seconds, &work, &shown, &rest), 3)
            << line;
        EXPECT_GE(seconds, last) << line;
        EXPECT_GE(work, 0) << line;
        EXPECT_TRUE(shown == 0 || shown == 1) << line;
        last = seconds;
        presented += shown;
        ++ticks;
    }
    // At 60 ticks a second 1.7 s make 102, and the range leaves a little room for starting and
    // stopping.
    EXPECT_GE(ticks, 100);
    EXPECT_LE(ticks, 110);
    // Not each tick has to be presented, but a run that presented none would have shown no
    // picture.
    EXPECT_GT(presented, 0);
}

}  // namespace
