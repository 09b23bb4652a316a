// SDL events through the input bridge and one director frame, as a window
// delivers them. No window is opened: the events are made up.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/sdl/window.h"

using namespace engine;

namespace {

// Counts the trips to the background and back. A test only has to construct one: it is never
// handed to the director.
struct LifecycleRecorder : Application {
    int background = 0, foreground = 0;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

// One touch callback as it arrived: phase is 'd' for down, 'm' for moved or 'u' for up, and the
// position is in design points.
struct Seen {
    char phase;
    int id;
    Vec2 at;
};

// Holds a running scene whose listeners write what they receive into seen and released. A test
// feeds events, runs a frame and only then reads the records, since the frame is part of the path
// under test.
class InputBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        // The director is a singleton, so it is reset both here and in TearDown to keep one test's
        // scene and listeners out of the next.
        d->reset();
        // A 384 x 512 window over the 768 x 1024 canvas: design = 2 x view,
        // with y flipped.
        auto view = std::make_unique<GLView>("test", Size{384, 512});
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        d->setOpenGLView(std::move(view));
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        auto touches = EventListenerTouchOneByOne::create();
        // These callbacks capture the fixture, so they must not run after it is gone; the reset in
        // TearDown comes before its destruction.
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
        // The raw layer pointer stays good after the scene is moved into the director below, since
        // only the ownership moves, not the layer.
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touches), layer);
        auto keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            released.push_back(static_cast<int>(k));
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keys), layer);
        d->runWithScene(std::move(scene));
        // A first frame of zero length runs before any event is fed, so the scene is set up
        // without game time passing.
        d->mainLoop(0);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Passes on the bridge's answer: false means the main loop should end, as the window closing
    // test checks.
    bool feed(const SDL_Event& e) { return bridge.handle(e, *Director::getInstance(), *view()); }
    GLView* view() { return Director::getInstance()->getOpenGLView(); }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }

    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0,
                                 Uint8 button = SDL_BUTTON_LEFT) {
        // Zeroing the event first gives every field that a test does not set a known value.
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
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, while mouse
    // positions are in window units.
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

    // The bridge remembers the held button, the fingers and the background state between events.
    // Each test gets a new fixture and so starts with nothing held.
    InputBridge bridge;
    std::vector<Seen> seen;
    std::vector<int> released;
};

TEST_F(InputBridgeTest, MouseDragBecomesTouchZeroInDesignSpace) {
    feed(mouseMotion(10, 10));  // no button held: not a touch
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 462));
    feed(mouseMotion(60, 452));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 70, 442));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 70, 442));  // a second up without a down
    frame();
    // Five events leave three touches: the motion before the press and the second release must not
    // be delivered.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, 'd');
    EXPECT_EQ(seen[0].id, 0);
    // The mouse was at (50, 462) in the 384 x 512 window: x is 2 x 50 = 100 and y is 2 x (512 -
    // 462) = 100.
    EXPECT_EQ(seen[0].at, (Vec2{100, 100}));
    EXPECT_EQ(seen[1].phase, 'm');
    EXPECT_EQ(seen[1].at, (Vec2{120, 120}));
    EXPECT_EQ(seen[2].phase, 'u');
    EXPECT_EQ(seen[2].at, (Vec2{140, 140}));
}

TEST_F(InputBridgeTest, OtherButtonsAndMadeUpMouseEventsAreIgnored) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, 0, SDL_BUTTON_RIGHT));
    // SDL can make mouse events out of finger touches and marks them with SDL_TOUCH_MOUSEID.
    // Taking them as well would report one finger twice.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
    feed(mouseMotion(60, 60, SDL_TOUCH_MOUSEID));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 60, 60, SDL_TOUCH_MOUSEID));
    frame();
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputBridgeTest, FingersAreSeparateTouchesWithSmallIds) {
    feed(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f));
    feed(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERMOTION, 777, 0.1f, 0.1f));  // never went down
    feed(finger(SDL_FINGERDOWN, 5, 0.75f, 0.75f));    // takes the freed id
    frame();
    ASSERT_EQ(seen.size(), 4u);
    // Finger ids start at 1 because the mouse is touch 0, and SDL's own ids, such as 9001, do not
    // reach the game.
    EXPECT_EQ(seen[0].id, 1);
    // The fractions scale to the canvas with y flipped: 0.25 x 768 = 192 and (1 - 0.5) x 1024 =
    // 512.
    EXPECT_EQ(seen[0].at, (Vec2{192, 512}));
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].at, (Vec2{384, 768}));
    EXPECT_EQ(seen[2].phase, 'u');
    // The release still carries id 1; only after it can finger 5 be given that id.
    EXPECT_EQ(seen[2].id, 1);
    EXPECT_EQ(seen[3].id, 1);
}

TEST_F(InputBridgeTest, EveryKeyReleaseReachesTheGame) {
    for (SDL_Keycode key : {SDLK_AC_BACK, SDLK_ESCAPE, SDLK_a, SDLK_F5}) {
        SDL_Event down{}, up{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = key;
        up.type = SDL_KEYUP;
        up.key.keysym.sym = key;
        feed(down);
        feed(up);
    }
    frame();
    // Back and escape arrive as the engine's own key codes, while other keys keep SDL's number.
    // The order is that of the releases, and the presses leave no entry because the listener
    // handles releases only.
    EXPECT_EQ(released,
              (std::vector<int>{static_cast<int>(KeyCode::BACK), static_cast<int>(KeyCode::ESCAPE),
                                static_cast<int>(SDLK_a), static_cast<int>(SDLK_F5)}));
}

TEST_F(InputBridgeTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    LifecycleRecorder app;
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));  // not in the background: nothing
    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    feed(windowEvent(SDL_WINDOWEVENT_HIDDEN));  // still the same trip
    frame();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    // Both events announce the same return, so the foreground count must rise by one, not two.
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    feed(windowEvent(SDL_WINDOWEVENT_SHOWN));
    frame();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(InputBridgeTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(feed(quit));
    EXPECT_FALSE(feed(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    // Any other window event keeps the loop running, so false stays reserved for closing.
    EXPECT_TRUE(feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
}

TEST(WindowSize, PortraitFitsTheDisplay) {
    // The height is nine tenths of the display's, 0.9 x 1080 = 972, and the width three quarters
    // of that, 729.
    EXPECT_EQ(fitPortraitWindow({0, 0, 1920, 1080}).y, 972);
    EXPECT_EQ(fitPortraitWindow({0, 0, 1920, 1080}).x, 729);
    // A narrow display limits the width instead.
    SDL_Point narrow = fitPortraitWindow({0, 0, 600, 2000});
    // Here the width is the limit: 0.9 x 600 = 540, which gives a height of 540 x 4 / 3 = 720.
    EXPECT_EQ(narrow.x, 540);
    EXPECT_EQ(narrow.y, 720);
    SDL_Point unknown = fitPortraitWindow({0, 0, 0, 0});
    // With no display size to go by, only the 3:4 shape is checked, multiplied out to stay in
    // whole numbers.
    EXPECT_EQ(unknown.x * 4, unknown.y * 3);
}

}  // namespace
