/*
 * Checks, frame by frame, when the director runs scheduled callbacks and actions, and what
 * pausing, stopping the frame loop and swapping scenes do to them. The scheduler tests keep a
 * ProbeLayer in the running scene; its callbacks store the director's frame count, and relative()
 * turns that into frames since start_, so a delay is compared as an exact frame number. Sixty
 * frames make a second, so 0.1 s is six frames. The director tests build the scenes they need and
 * read the trace lines gathered in trace_. The expected numbers depend on every frames() and
 * mainLoop() call made before them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/application.h"
#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/sprite.h"
#include "engine/services/trace.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

// A screen layer with member functions run by the scheduler, as game
// screens have.
class ProbeLayer : public Layer {
  public:
    // The trace names a scene after its layer with this string; the scene replacement test
    // searches for it.
    std::string_view className() const override { return "ProbeLayer"; }
    void tick(float) { ticks.push_back(Director::getInstance()->getFrameCount()); }
    void other(float) { others.push_back(Director::getInstance()->getFrameCount()); }
    std::vector<uint64_t> ticks, others;
};

class SchedulerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = Scene::create();
        // The scene owns the layer from here on, and the director owns the scene once it runs, so
        // layer_ is a plain pointer that must not be deleted.
        layer_ = scene->addChild(std::make_unique<ProbeLayer>());
        // make_unique runs just the constructor, so init() has to be called by hand before the
        // layer is used.
        layer_->init();
        director_->runWithScene(std::move(scene));
        frames(1);
        // Read after the first frame, so the next frame a test runs is number 1 in relative().
        start_ = director_->getFrameCount();
    }
    // The subtraction is unsigned: a frame recorded before start_ would wrap to a huge number, so
    // clear old records before moving start_ forward.
    std::vector<uint64_t> relative(const std::vector<uint64_t>& v) {
        std::vector<uint64_t> out;
        for (auto f : v) out.push_back(f - start_);
        return out;
    }
    ProbeLayer* layer_ = nullptr;
    uint64_t start_ = 0;
};

TEST_F(SchedulerTest, OnceAfterDelayRunsOnFirstFrameAtOrPastIt) {
    layer_->scheduleOnce(&ProbeLayer::tick, 0.1f);
    frames(20);
    // 0.1 s at 60 frames a second is 6 frames, and the list having one entry shows there was no
    // second call in the other 14.
    EXPECT_EQ(relative(layer_->ticks), (std::vector<uint64_t>{6}));
    layer_->ticks.clear();
    start_ = director_->getFrameCount();
    // A delay of zero still waits for the next frame; the callback is not run inside
    // scheduleOnce().
    layer_->scheduleOnce(&ProbeLayer::tick, 0);
    frames(3);
    EXPECT_EQ(relative(layer_->ticks), (std::vector<uint64_t>{1}));
}

TEST_F(SchedulerTest, RepeatingScheduleFiresTheRightNumberOfTimes) {
    // Six calls 0.2 s apart, the first 0.2 s from now (the arrival sound).
    layer_->schedule(&ProbeLayer::tick, 0.2f, 5, 0.2f);
    // Every 0.1 s, the first after one interval, until cancelled.
    layer_->schedule(&ProbeLayer::other, 0.1f);
    frames(100);
    // The repeat count of 5 comes on top of the first call, which gives six calls, 12 frames
    // apart, and none in the 28 frames after the last.
    EXPECT_EQ(relative(layer_->ticks), (std::vector<uint64_t>{12, 24, 36, 48, 60, 72}));
    // One call every 6 frames: 96 / 6 = 16, and the next would fall on frame 102.
    EXPECT_EQ(layer_->others.size(), 16u);
    EXPECT_EQ(relative(layer_->others).front(), 6u);
    EXPECT_EQ(relative(layer_->others).back(), 96u);
    layer_->unschedule(&ProbeLayer::other);
    // Without the unschedule, frames 102, 108, 114 and 120 would each add a call.
    frames(20);
    EXPECT_EQ(layer_->others.size(), 16u);
    EXPECT_FALSE(layer_->isScheduled(&ProbeLayer::other));
}

TEST_F(SchedulerTest, ReschedulingTheSameMemberRearmsIt) {
    layer_->scheduleOnce(&ProbeLayer::tick, 0.1f);
    frames(3);
    layer_->scheduleOnce(&ProbeLayer::tick, 0.1f);  // counted again from now
    frames(20);
    // 3 frames before the second request plus its full 6. A leftover first timer would show up as
    // an extra entry at 6.
    EXPECT_EQ(relative(layer_->ticks), (std::vector<uint64_t>{9}));
}

TEST_F(SchedulerTest, ActionsRunBeforeSchedulesAndSchedulesInTheirOrder) {
    std::string order;
    layer_->scheduleOnce([&](float) { order += "s1 "; }, 0, "one");
    layer_->scheduleOnce([&](float) { order += "s2 "; }, 0, "two");
    // Started last on purpose: the action must come first because of its kind, not because of the
    // order of registration.
    layer_->runAction(CallFunc::create([&] { order += "a "; }));
    frames(1);
    EXPECT_EQ(order, "a s1 s2 ");
}

// The first callback removes itself and its neighbour while the scheduler is in the middle of
// running them. With interval 0 both would run every frame, 10 calls in 5 frames; the single call
// shows that "next" is skipped even in the frame where it was removed.
TEST_F(SchedulerTest, CallbackMayUnscheduleEverythingOfItsTarget) {
    int calls = 0;
    layer_->schedule(
        [&](float) {
            ++calls;
            layer_->unscheduleAllCallbacks();
        },
        0, "self");
    layer_->schedule([&](float) { ++calls; }, 0, "next");
    frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, PauseFreezesActionsAndSchedulesButNotInput) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->runAction(MoveBy::create(1.0f, {60, 0}));
    layer_->scheduleOnce(&ProbeLayer::tick, 0.5f);
    int touches = 0;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    layer_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener),
                                                                         layer_);
    frames(15);
    // 15 frames into a 60-frame move; the position must be the same after the pause.
    float x = s->getPositionX();
    director_->pause();
    frames(60);
    director_->queueTouch(0, TouchPhase::BEGAN, {100, 100});
    frames(1);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(s->getPositionX(), x);
    EXPECT_TRUE(layer_->ticks.empty());
    director_->resume();
    frames(15);
    // The timer needs 30 running frames, 15 before the pause and 15 after it. The frame count goes
    // on during the pause, so its 60 + 1 frames are added and the call lands on 91.
    EXPECT_EQ(relative(layer_->ticks), (std::vector<uint64_t>{30 + 61}));
    // With 15 + 15 + 40 = 70 running frames the one-second move is over, and it must stop exactly
    // on its end value.
    frames(40);
    EXPECT_EQ(s->getPositionX(), 60);
}

// Ties the lifecycle events to the frame loop: entering the background stops it and returning
// starts it again.
class LifecycleApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

TEST_F(SchedulerTest, StoppedFrameLoopResumesWithZeroDt) {
    // Not passed to anything, but it has to stay alive while the queued events are delivered.
    LifecycleApp app;
    layer_->scheduleOnce(&ProbeLayer::tick, 2.0f);
    frames(60);  // 1 s of the 2 s wait
    director_->queueLifecycle(LifecycleEvent::ENTER_BACKGROUND);
    frames(1);
    EXPECT_FALSE(director_->isAnimating());
    uint64_t stoppedAt = director_->getFrameCount();
    frames(500);  // no frames while stopped
    EXPECT_EQ(director_->getFrameCount(), stoppedAt);
    director_->queueLifecycle(LifecycleEvent::ENTER_FOREGROUND);
    frames(1);  // only delivers the event
    EXPECT_TRUE(director_->isAnimating());
    director_->mainLoop(5.0f);  // a long gap is not counted
    EXPECT_EQ(director_->getDeltaTime(), 0.0f);
    EXPECT_TRUE(layer_->ticks.empty());
    // 60 frames before the stop and 59 here make 119 of the 120 that 2 s needs. The frames that
    // delivered the events and the 5 s gap add nothing, so one more frame fires the timer.
    frames(59);
    EXPECT_TRUE(layer_->ticks.empty());
    frames(1);
    EXPECT_EQ(layer_->ticks.size(), 1u);
}

class DirectorTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base SetUp, so trace_[0] is the first line the test itself causes.
        Trace::setSink([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the fixture and trace_
        // go away.
        Trace::setSink(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::string> trace_;
};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrameAndStopsTheOldScene) {
    auto first = Scene::create();
    auto* oldLayer = first->addChild(std::make_unique<ProbeLayer>());
    director_->runWithScene(std::move(first));
    frames(1);
    int oldCalls = 0, oldTouches = 0;
    // The action and the timer are both due at 0.5 s, well after the swap at 0.1 s, so either one
    // running would mean that the old scene was still being driven.
    oldLayer->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++oldCalls; })));
    oldLayer->scheduleOnce([&](float) { ++oldCalls; }, 0.5f, "late");
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++oldTouches, true; };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener),
                                                                            oldLayer);
    // The replacement is asked for inside a callback; the old scene runs
    // out the frame.
    Scene* newScene = nullptr;
    oldLayer->scheduleOnce(
        [&](float) {
            auto next = Scene::create();
            next->addChild(Layer::create());
            // Taken before the move below, which leaves next empty.
            newScene = next.get();
            director_->replaceScene(std::move(next));
            EXPECT_NE(director_->getRunningScene(), newScene);
        },
        0.1f, "swap");
    // The swap callback runs in the sixth frame, and the new scene is already the running one when
    // that frame ends.
    frames(6);
    EXPECT_EQ(director_->getRunningScene(), newScene);
    director_->queueTouch(0, TouchPhase::BEGAN, {10, 10});
    frames(60);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(oldTouches, 0);
    // The listener was bound to the old layer and must be gone together with it.
    EXPECT_EQ(director_->getEventDispatcher()->getListenerCount(), 0u);
    ASSERT_GE(trace_.size(), 3u);
    EXPECT_NE(trace_[0].find("\"ev\":\"director\",\"op\":\"run\""), std::string::npos);
    EXPECT_NE(trace_[1].find("\"ev\":\"scene\",\"name\":\"ProbeLayer\""), std::string::npos);
    EXPECT_NE(trace_[2].find("\"op\":\"replace\",\"transition\":\"none\""), std::string::npos);
    EXPECT_NE(trace_[3].find("\"ev\":\"scene\",\"name\":\"Layer\""), std::string::npos);
}

TEST_F(DirectorTest, TiledFadeFreezesTheOldSceneAndBlocksInput) {
    runLayerScene();
    frames(1);
    auto next = Scene::create();
    auto* layer = next->addChild(Layer::create());
    int touches = 0, newCalls = 0;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener),
                                                                            layer);
    layer->scheduleOnce([&](float) { ++newCalls; }, 0.1f, "runs");
    director_->replaceScene(std::move(next), TransitionTiledFade{0.5f});
    frames(1);
    ASSERT_NE(director_->getTransition(), nullptr);
    Scene* outgoing = director_->getTransition()->outgoing;
    EXPECT_FALSE(outgoing->isRunning());
    director_->queueTouch(0, TouchPhase::BEGAN, {10, 10});
    // 11 frames into a 30-frame fade: past the 6 that the new layer's timer needs, while touches
    // are still held back.
    frames(10);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(newCalls, 1);  // the incoming scene runs during the fade
    frames(20);
    EXPECT_EQ(director_->getTransition(), nullptr);
    // The first touch never ended, so this one uses another id to count as a new press. A total of
    // 1 also shows that the blocked touch is not delivered later.
    director_->queueTouch(1, TouchPhase::BEGAN, {10, 10});
    frames(1);
    EXPECT_EQ(touches, 1);

    // The sweep: bottom-left goes first, top-right last, all gone at the end.
    TransitionTiledFade fade{0.5f};
    // The first argument is how far the fade has got: at 0 a tile is opaque, at 1 even the last
    // one is gone.
    EXPECT_LT(fade.tileOpacity(0.3f, 0, 0), fade.tileOpacity(0.3f, 11, 15));
    EXPECT_EQ(fade.tileOpacity(0.0f, 0, 0), 1.0f);
    EXPECT_EQ(fade.tileOpacity(1.0f, 11, 15), 0.0f);
    EXPECT_EQ(fade.tileOpacity(1.0f, 0, 0), 0.0f);
}

TEST_F(DirectorTest, RunStateAndView) {
    EXPECT_EQ(director_->getWinSize(), (Size{768, 1024}));
    GLView* view = director_->getOpenGLView();
    // View origin top left in device pixels; design origin bottom left.
    EXPECT_EQ(view->convertViewToDesign({0, 0}), (Vec2{0, 1024}));
    // Two device pixels make one design unit and y is flipped: 1536 / 2 = 768 and 1024 - 2048 / 2
    // = 0.
    EXPECT_EQ(view->convertViewToDesign({1536, 2048}), (Vec2{768, 0}));
    EXPECT_EQ(view->convertViewToDesign({768, 1024}), (Vec2{384, 512}));
    director_->setAnimationInterval(1.0f / 60);
    EXPECT_EQ(director_->getAnimationInterval(), 0.016666668f);
    director_->setDisplayStats(false);
    EXPECT_FALSE(director_->isDisplayStats());
    EXPECT_FALSE(director_->shouldEnd());
    director_->end();
    EXPECT_TRUE(director_->shouldEnd());
}

}  // namespace
