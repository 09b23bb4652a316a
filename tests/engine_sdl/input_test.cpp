// SDL events through the input bridge and one director frame, as a window
// delivers them. No window is opened: the events are made up.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/sdl/window.h"

using namespace engine;

namespace {

// Counts trips to the background and back. The test just constructs one and never passes it on;
// that is enough for the callbacks to reach it.
struct LifecycleRecorder : Application {
    int background = 0, foreground = 0;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

struct Seen {
    char phase;
    int id;
    Vec2 at;
};

// Drives made-up SDL events the way a window would: feed() hands one to the bridge, frame() runs
// the director once, and the listeners on the layer log what arrives in `seen` and `released`. A
// test feeds its events first, runs a frame and then compares the logs.
class InputBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        // The director is shared by the whole program, so anything an earlier test left in it has
        // to go first.
        d->reset();
        // A 384 x 512 window over the 768 x 1024 canvas: design = 2 x view,
        // with y flipped.
        auto view = std::make_unique<GLView>("test", Size{384, 512});
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(std::move(view));
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        auto touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            seen.push_back({'d', t->getId(), t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) {
            seen.push_back({'m', t->getId(), t->getLocation()});
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            seen.push_back({'u', t->getId(), t->getLocation()});
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touches), layer);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            released.push_back(static_cast<int>(k));
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keys), layer);
        d->runWithScene(std::move(scene));
        // A frame of zero length lets the director take up the scene before a test sends input,
        // without moving time on.
        d->mainLoop(0);
    }
    // The listeners capture this fixture, so the director must not carry the scene into the next
    // test.
    void TearDown() override { Director::getInstance()->reset(); }

    // Returns the bridge's answer: true to go on, false when the event asks the loop to end.
    bool feed(const SDL_Event& e) { return bridge.handle(e, *Director::getInstance(), *view()); }
    GLView* view() { return Director::getInstance()->getOpenGLView(); }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    // Positions are window pixels with y pointing down. A `which` of 0 stands for an ordinary
    // mouse here, while SDL_TOUCH_MOUSEID marks mouse events that SDL makes out of touches.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0,
                                 Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Unlike the mouse, SDL gives finger positions as fractions of the window, from 0 to 1.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // One bridge serves the whole test, because it has to remember between events whether the
    // button is held, which fingers are down and whether the window is in the background.
    InputBridge bridge;
    std::vector<Seen> seen;
    std::vector<int> released;
};

TEST_F(InputBridgeTest, MouseDragBecomesTouchZeroInDesignSpace) {
    feed(mouseMotion(10, 10));  // no button held: not a touch
    // In design space this is x = 50 * 2 = 100 and y = (512 - 462) * 2 = 100. The move and the
    // release follow the same rule and give 120 and 140.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 462));
    feed(mouseMotion(60, 452));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 70, 442));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 70, 442));  // a second up without a down
    frame();
    // Three entries from five events: the motion before the press and the second release leave no
    // trace.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, 'd');
    EXPECT_EQ(seen[0].id, 0);
    EXPECT_EQ(seen[0].at, (Vec2{100, 100}));
    EXPECT_EQ(seen[1].phase, 'm');
    EXPECT_EQ(seen[1].at, (Vec2{120, 120}));
    EXPECT_EQ(seen[2].phase, 'u');
    EXPECT_EQ(seen[2].at, (Vec2{140, 140}));
}

TEST_F(InputBridgeTest, OtherButtonsAndMadeUpMouseEventsAreIgnored) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT));
    // SDL can report a finger a second time as a mouse event under this id. Taking both would turn
    // one finger into two touches.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
    feed(mouseMotion(60, 60, SDL_TOUCH_MOUSEID));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 60, 60, SDL_TOUCH_MOUSEID));
    frame();
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputBridgeTest, FingersAreSeparateTouchesWithSmallIds) {
    // The fraction 0.25, 0.5 becomes 0.25 * 768 = 192 and (1 - 0.5) * 1024 = 512. Fingers count
    // from 1, as 0 is the mouse's touch, and SDL's own large ids do not reach the game.
    feed(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    feed(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERMOTION, 777, 0.1f, 0.1f));  // never went down
    feed(finger(SDL_FINGERDOWN, 5, 0.75f, 0.75f));    // takes the freed id
    frame();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].id, 1);
    EXPECT_EQ(seen[0].at, (Vec2{192, 512}));
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].at, (Vec2{384, 768}));
    EXPECT_EQ(seen[2].phase, 'u');
    EXPECT_EQ(seen[2].id, 1);
    // Finger 5 gets id 1, which was freed when 9001 went up, while finger 42 still holds 2.
    EXPECT_EQ(seen[3].id, 1);
}

TEST_F(InputBridgeTest, OnlyTheKeysThatMeanBackReachTheGame) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        int released;  // -1: nothing reaches the game
    } cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, 0, static_cast<int>(KeyCode::ESCAPE)},
        {SDLK_BACKSPACE, KMOD_NONE, 0, static_cast<int>(KeyCode::BACKSPACE)},
        {SDLK_AC_BACK, KMOD_NONE, 0, static_cast<int>(KeyCode::BACK)},
        {SDLK_ESCAPE, KMOD_LSHIFT, 0, static_cast<int>(KeyCode::ESCAPE)},
        {SDLK_ESCAPE, KMOD_NONE, 1, -1},  // a repeat
        {SDLK_LSHIFT, KMOD_LSHIFT, 0, -1},
        {SDLK_RCTRL, KMOD_RCTRL, 0, -1},
        {SDLK_LALT, KMOD_LALT, 0, -1},
        {SDLK_TAB, KMOD_LALT, 0, -1},  // Alt+Tab
        {SDLK_LGUI, KMOD_LGUI, 0, -1},
        {SDLK_F11, KMOD_NONE, 0, -1},
        {SDLK_F5, KMOD_NONE, 0, -1},
        {SDLK_a, KMOD_NONE, 0, -1},
        {SDLK_q, KMOD_LCTRL, 0, -1},
        {SDLK_RETURN, KMOD_NONE, 0, -1},
        {SDLK_RETURN, KMOD_LALT, 0, -1},
        {SDLK_SPACE, KMOD_NONE, 0, -1},
        {SDLK_MENU, KMOD_NONE, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        // The log is shared by all the cases, so it is emptied before the next key.
        released.clear();
        SDL_Event down{}, up{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = c.key;
        down.key.keysym.mod = c.mod;
        // The release copies the key and the modifiers of the press; the repeat flag is set on the
        // release alone, since that is the event the game listens to.
        up = down;
        up.type = SDL_KEYUP;
        up.key.repeat = c.repeat;
        // Ignored keys must give true as well, because false would end the loop.
        EXPECT_TRUE(feed(down));
        EXPECT_TRUE(feed(up));
        frame();
        EXPECT_EQ(released, c.released < 0 ? std::vector<int>{} : std::vector<int>{c.released});
    }
}

TEST(Letterbox, TheCanvasIsTheLargestFitCentredWithBars) {
    const struct {
        SDL_Point area;
        Size canvas;
        SDL_Rect shown;
    } cases[] = {
        {{300, 400}, {3, 4}, {0, 0, 300, 400}},         // the canvas's own shape
        {{1000, 500}, {375, 500}, {312, 0, 375, 500}},  // wide: bars left and right
        {{600, 1000}, {3, 4}, {0, 100, 600, 800}},      // tall: bars above and below
        {{769, 1024}, {768, 1024}, {0, 0, 768, 1024}},  // an odd pixel: the bars split it
        {{1920, 1080}, {729, 972}, {555, 0, 810, 1080}}, {{0, 0}, {3, 4}, {0, 0, 0, 0}},
        {{300, 400}, {0, 0}, {0, 0, 300, 400}},
    };
    for (const auto& c : cases) {
        // The scale is the smaller of the two ratios. For 600 x 1000 and a 3 x 4 canvas these are
        // 200 and 250, so the canvas is 600 x 800 with 100 above it. Half pixels round down: a
        // spare width of 625 puts the left edge at 312. An empty canvas gets the whole area.
        SDL_Rect r = letterbox(c.area, c.canvas);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.shown.x, c.shown.y, c.shown.w, c.shown.h}))
            << c.area.x << "x" << c.area.y;
    }
}

TEST(Letterbox, WindowPointsConvertToTheFrameThroughTheCanvas) {
    // A 375 x 500 frame in a 1000 x 500 window: the canvas spans x 312..687.
    const SDL_Point window{1000, 500};
    // The scale is 1 here, so converting is just taking 312 off x. Both edges belong to the
    // canvas: 687 gives 375, the full width.
    const Size frame{375, 500};
    const struct {
        Vec2 at;
        bool clamp;
        std::optional<Vec2> view;
    } cases[] = {
        {{312, 0}, false, Vec2{0, 0}},
        {{687, 500}, false, Vec2{375, 500}},
        {{499.5f, 250}, false, Vec2{187.5f, 250}},
        {{311, 250}, false, std::nullopt},  // in the left bar
        {{700, 250}, false, std::nullopt},  // in the right bar
        {{100, 600}, true, Vec2{0, 500}},   // held and dragged out: the nearest edge
        {{900, -5}, true, Vec2{375, 0}},
        {{NAN, 10}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Without `clamp`, a point in a bar gives nothing; with it, the point is pulled to the
        // nearest edge, so 900, -5 becomes 375, 0. NaN has no nearest edge and gives nothing even
        // then.
        EXPECT_EQ(windowToView(c.at, window, frame, c.clamp), c.view) << c.at.x << "," << c.at.y;
    }
    // Twice the size on screen: the same frame points.
    EXPECT_EQ(windowToView({1000, 500}, {2000, 1000}, frame), (Vec2{187.5f, 250}));
    // The frame is shown at 750 x 1000 with bars of 625, so x is (1375 - 625) / 2 = 375. The 600
    // tried next lies in the left bar.
    EXPECT_EQ(windowToView({1375, 1000}, {2000, 1000}, frame), (Vec2{375, 500}));
    EXPECT_EQ(windowToView({600, 500}, {2000, 1000}, frame), std::nullopt);
}

TEST_F(InputBridgeTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    LifecycleRecorder app;
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));  // not in the background: nothing
    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Minimising may bring a hidden event as well, and restoring a shown one. The bridge counts a
    // change of state, not the events, so a pair makes one callback.
    feed(windowEvent(SDL_WINDOWEVENT_HIDDEN));  // still the same trip
    frame();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    feed(windowEvent(SDL_WINDOWEVENT_SHOWN));
    frame();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(InputBridgeTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A quit event and the closing of the window both answer false; the focus event shows that
    // other window events keep the loop going.
    EXPECT_FALSE(feed(quit));
    EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
}

TEST(WindowSize, PortraitFitsTheDisplay) {
    // The height is nine tenths of the display's, 1080 * 0.9 = 972, and the width follows from the
    // 3:4 shape: 972 * 3 / 4 = 729.
    EXPECT_EQ(fitPortraitWindow({0, 0, 1920, 1080}).y, 972);
    EXPECT_EQ(fitPortraitWindow({0, 0, 1920, 1080}).x, 729);
    // A narrow display limits the width instead.
    SDL_Point narrow = fitPortraitWindow({0, 0, 600, 2000});
    // Here nine tenths of the width decide: 600 * 0.9 = 540, and 540 * 4 / 3 = 720. Going by the
    // height would give 1800 and a width of 1350, far wider than the display.
    EXPECT_EQ(narrow.x, 540);
    EXPECT_EQ(narrow.y, 720);
    SDL_Point unknown = fitPortraitWindow({0, 0, 0, 0});
    // With no display size to go by, just the 3:4 shape is checked, multiplied out so that no
    // division can round.
    EXPECT_EQ(unknown.x * 4, unknown.y * 3);
}

}  // namespace
